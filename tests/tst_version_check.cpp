/*
 * Qt Test cases for TVXCheckVersion, which fetches a version file over HTTPS and compares it with
 * the running program's version. When a newer version is found and the handler agrees, it saves a
 * setup file through a save dialog and a progress dialog. initTestCase starts one loopback HTTPS
 * server that every slot shares, and slots replace qvx.txt and clear the request log before
 * inspecting requests. TCheckReport hooks the check's four callbacks and records their order, and
 * TModalScript answers modal windows while leaving the progress dialog alone. NewCheck builds each
 * check for a given running version, so the remaining slots differ only in the file served and the
 * steps scripted.
 */
#include "base/process/ProcessValues.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VersionedProgram.h"
#include "update/DownloadDialog.h"
#include "update/VXCheckVersion.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <curl/curl.h>

// Lets TBuildInfo be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(TBuildInfo)

namespace {

// What a check reported, in order.
struct TCheckReport {
    // Callback names in the order they fired: "available", "none", "error" or "done".
    QStringList events;
    QString version;
    QByteArray rest;
    // Filled only by OnError; it stays 0 and the text stays empty when no error occurs.
    quint32 errorCode = 0;
    QString errorText;
    bool doDownload = false; // what the OnAvailable handler answers
    // Extra checks run at the moment OnDone fires, while the saved file is still in place.
    std::function<void()> onDone;

    // The handlers capture this report, so it must outlive the check. Each slot declares its
    // report before the check, so the check is destroyed first.
    void Attach(TVXCheckVersion& check) {
        check.OnAvailable = [this](TVXCheckVersion*, const TBuildInfo& value, const QByteArray& s,
                                   bool& download) {
            events << QStringLiteral("available");
            version = VersionToText(value);
            rest = s;
            // The check offers the download switched on, and the handler replaces that with
            // doDownload, so a false value means no save dialog and no second request.
            QVERIFY(download); // offered switched on
            download = doDownload;
        };
        check.OnNoAvailable = [this](TVXCheckVersion*) { events << QStringLiteral("none"); };
        check.OnError = [this](TVXCheckVersion*, quint32 code, const QString& text) {
            events << QStringLiteral("error");
            errorCode = code;
            errorText = text;
        };
        check.OnDone = [this](TVXCheckVersion*) {
            events << QStringLiteral("done");
            if (onDone)
                onDone();
        };
    }
};

// Chooses `path` in the save dialog, after checking the name it proposes.
TModalScript::TStep SaveAs(const QString& path, QString* proposed = nullptr) {
    // Returns false for any window that is not a QFileDialog, so the script can tell which window
    // the step handled. `proposed` receives the first selected file before it is replaced.
    return [path, proposed](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog)
            return false;
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        // The dialog leaves a name field that has the focus as the user typed it.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
}

TModalScript::TStep CancelSave() {
    // Rejects a file dialog and reports whether one was found.
    return [](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (dialog)
            dialog->reject();
        return dialog != nullptr;
    };
}
} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<THttpTestServer> server_;

    // A check run by a program of `running` version against the loopback HTTPS server.
    std::unique_ptr<TVXCheckVersion> NewCheck(const TBuildInfo& running, const QString& versionPath,
                                              TCheckReport& report) {
        // The check reads the process version values while it is constructed, so they are
        // installed just for that moment, then set up again with no arguments. An empty TBuildInfo
        // stands for a program without a version.
        InitProcessValues(running == TBuildInfo{} ? ProgramWithVersion({}, true)
                                                  : ProgramWithVersion(running));
        auto check = std::make_unique<TVXCheckVersion>();
        InitProcessValues();
        check->SetAgent(QStringLiteral("Tessaloom"));
        check->SetReferer(QStringLiteral("https://referrer.example/about"));
        // Server paths are appended to Host(), so the version and setup URLs both point at the
        // loopback server.
        check->SetVersionFileName(server_->Host() + versionPath);
        check->SetDownloadFileName(server_->Host() + QStringLiteral("/files/setup"));
        check->SetSaveFileName(QStringLiteral("tessaloom_inst.exe"));
        check->SetProgressTitle(QStringLiteral("Check for new version"));
        check->SetProgressText(QStringLiteral("Please wait..."));
        // The server's own certificate file is the CA, so verification passes. transferErrors
        // clears it to make verification fail.
        check->SetCAFile(server_->CertFile());
        report.Attach(*check);
        return check;
    }

    // The progress dialog is the download's to close.
    static void LeaveProgressAlone(TModalScript& script) {
        // Windows of type TDownloadDialog are never answered by the script, so only the download
        // closes them.
        script.SetIgnored([](QWidget* window) { return dynamic_cast<TDownloadDialog*>(window); });
    }

private slots:
    void initTestCase() {
        // Proxy variables are cleared so requests to the loopback server go direct.
        ClearProxyEnvironment();
        server_ = std::make_unique<THttpTestServer>(true);
        QVERIFY2(server_->Started(), "the loopback HTTPS server did not start");
        // 50000 bytes from seed 3. setupDownload compares the saved file with the same call.
        server_->AddFile(QStringLiteral("setup"), RandomBytes(50000, 3));
    }

    // The version file against the running version: newer, the same, older, none at all.
    void evaluation_data() {
        QTest::addColumn<TBuildInfo>("running");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QByteArray>("rest");
        // Mixed line ends: the expected rest shows that the lines after the first come back joined
        // with "\r\n".
        const QByteArray notes = "4.4.0.9\r\nFaster joins.\nA new flag.\r\n";
        QTest::newRow("newer") << TBuildInfo{4, 4, 0, 8} << notes << "available"
                               << "4.4.0.9" << QByteArray("Faster joins.\r\nA new flag.\r\n");
        QTest::newRow("same") << TBuildInfo{4, 4, 0, 9} << notes << "none"
                              << "" << QByteArray();
        // 4.10 beats 4.4, so the parts are compared as numbers, not as text.
        QTest::newRow("running 4.10 is newer than 4.4")
            << TBuildInfo{4, 10, 0, 0} << notes << "none"
            << "" << QByteArray();
        // With no version, the program counts as older than any version, even 0.0.0.1. There is
        // nothing after the first line, so rest is empty.
        QTest::newRow("program without version")
            << TBuildInfo{} << QByteArray("0.0.0.1") << "available"
            << "0.0.0.1" << QByteArray();
        QTest::newRow("empty version file") << TBuildInfo{} << QByteArray() << "none"
                                            << "" << QByteArray();
        // A first line with no dot is not taken as a version, so the check reports none rather
        // than an error.
        QTest::newRow("first line without dot")
            << TBuildInfo{1, 0, 0, 0} << QByteArray("latest\r\n") << "none"
            << "" << QByteArray();
    }
    void evaluation() {
        QFETCH(TBuildInfo, running);
        QFETCH(QByteArray, file);
        QFETCH(QString, event);
        QFETCH(QString, found);
        QFETCH(QByteArray, rest);
        server_->AddFile(QStringLiteral("qvx.txt"), file);
        server_->ClearRequests();
        TCheckReport report;
        auto check = NewCheck(running, QStringLiteral("/files/qvx.txt"), report);
        // CurrentVersion keeps the version that was installed during construction, even though the
        // values were reset afterwards.
        QCOMPARE(check->CurrentVersion(), VersionToText(running));
        TModalScript script;
        LeaveProgressAlone(script);
        check->CheckForUpdate();

        QCOMPARE(report.events, QStringList{event});
        QCOMPARE(report.version, found);
        QCOMPARE(report.rest, rest);
        // DoDownload answered false: no save dialog, nothing more fetched.
        QCOMPARE(script.Unexpected(), QStringList());
        const QList<QJsonObject> requests = server_->Requests();
        // Exactly one request, for the version file. No setup download follows because doDownload
        // is false.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0][QStringLiteral("target")].toString(),
                 QStringLiteral("/files/qvx.txt"));
        QCOMPARE(requests[0][QStringLiteral("version")].toString(), QStringLiteral("HTTP/1.1"));
        // Both sides are trimmed because, for the program without a version, the agent is
        // "Tessaloom" followed by an empty version text.
        QCOMPARE(THttpTestServer::Header(requests[0], QStringLiteral("User-Agent")).trimmed(),
                 (QStringLiteral("Tessaloom ") + VersionToText(running)).trimmed());
        QCOMPARE(THttpTestServer::Header(requests[0], QStringLiteral("Referer")),
                 QStringLiteral("https://referrer.example/about"));
    }

    // The status text decides: anything but "OK" is refused with the status code.
    void refusedStatus_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        // The server answers /status/CODE/TEXT with that status line. Error text is "Error: "
        // followed by the code, and the code is kept in errorCode.
        QTest::newRow("404 Not Found")
            << "/status/404/Not Found" << QStringList{"error"} << 404u << "Error: 404";
        QTest::newRow("200 with another text")
            << "/status/200/Fine" << QStringList{"error"} << 200u << "Error: 200";
        // A lowercase "ok" is accepted, so the text comparison ignores case. The check then finds
        // no version and reports none.
        QTest::newRow("ok in any case") << "/status/200/ok" << QStringList{"none"} << 0u << "";
    }
    void refusedStatus() {
        QFETCH(QString, path);
        QFETCH(QStringList, events);
        QFETCH(quint32, code);
        QFETCH(QString, text);
        TCheckReport report;
        auto check = NewCheck(TBuildInfo{1, 0, 0, 0}, path, report);
        check->CheckForUpdate();
        QCOMPARE(report.events, events);
        QCOMPARE(report.errorCode, code);
        QCOMPARE(report.errorText, text);
    }

    // Transfer failures reach OnError with the transfer's own code.
    void transferErrors() {
        TCheckReport refused;
        auto check = NewCheck(TBuildInfo{1, 0, 0, 0}, QStringLiteral("/files/qvx.txt"), refused);
        // Nothing listens on port 1 of the loopback address, so the transfer fails to connect and
        // that curl code reaches OnError.
        check->SetVersionFileName(QStringLiteral("127.0.0.1:1/qvx.txt"));
        check->CheckForUpdate();
        QCOMPARE(refused.events, QStringList{QStringLiteral("error")});
        QCOMPARE(refused.errorCode, quint32(CURLE_COULDNT_CONNECT));

        TCheckReport untrusted;
        auto second = NewCheck(TBuildInfo{1, 0, 0, 0}, QStringLiteral("/files/qvx.txt"), untrusted);
        // With no CA file, the server's certificate cannot be verified. Depending on the TLS
        // backend, curl reports one of the two codes checked below.
        second->SetCAFile(QString());
        second->CheckForUpdate();
        QCOMPARE(untrusted.events, QStringList{QStringLiteral("error")});
        QVERIFY(untrusted.errorCode == CURLE_PEER_FAILED_VERIFICATION ||
                untrusted.errorCode == CURLE_SSL_CACERT_BADFILE);
    }

    // Yes to the newer version: the save dialog proposes the setup name, the file arrives
    // through the progress dialog, OnDone follows once it is complete and closed.
    void setupDownload() {
        server_->AddFile(QStringLiteral("qvx.txt"), "4.4.0.9\r\n");
        server_->ClearRequests();
        TCheckReport report;
        report.doDownload = true;
        auto check = NewCheck(TBuildInfo{4, 4, 0, 8}, QStringLiteral("/files/qvx.txt"), report);
        const QString target =
            TestEnvironment().NewFolder(QStringLiteral("save")) + QStringLiteral("setup.exe");
        QString proposed;
        TModalScript script;
        LeaveProgressAlone(script);
        script.Then(SaveAs(target, &proposed));
        bool sawDialog = false;
        // Checks that the download's progress dialog carries the title and text set in NewCheck.
        check->SetupDownloader()->OnProgress = [&](TVxHttpDownload* sender, qint64, qint64) {
            if (TDownloadDialog* dialog = sender->ProgressDialog()) {
                sawDialog = dialog->windowTitle() == u"Check for new version" &&
                            dialog->TextLabel()->text() == u"Please wait...";
            }
        };
        report.onDone = [&] {
            QCOMPARE(ReadTestFile(target), RandomBytes(50000, 3));
            // The file must hold exactly the served bytes, and OpenInProcess must report false for
            // it, when OnDone fires.
            QVERIFY(!OpenInProcess(target));
        };
        check->CheckForUpdate();

        // The only scripted window answered was the save dialog, and it proposed the name given by
        // SetSaveFileName.
        QCOMPARE(script.Seen(), QStringList{QStringLiteral("QFileDialog")});
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("tessaloom_inst.exe"));
        QCOMPARE(report.events, (QStringList{QStringLiteral("available"), QStringLiteral("done")}));
        QVERIFY(sawDialog);
        const QList<QJsonObject> requests = server_->Requests();
        // Two requests: the version file, then the setup file, which is sent with the same agent
        // and the running version.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1][QStringLiteral("target")].toString(), QStringLiteral("/files/setup"));
        QCOMPARE(requests[1][QStringLiteral("version")].toString(), QStringLiteral("HTTP/1.1"));
        QCOMPARE(THttpTestServer::Header(requests[1], QStringLiteral("User-Agent")),
                 QStringLiteral("Tessaloom 4.4.0.8"));
    }

    // A cancelled save dialog, a refused setup file and a cancelled progress dialog each end
    // the check; only the refusal says so.
    void setupDownloadEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("save dialog cancelled") << "save" << QStringList{"available"};
        QTest::newRow("setup file missing") << "missing" << QStringList{"available", "error"};
        QTest::newRow("progress dialog cancelled") << "progress" << QStringList{"available"};
    }
    void setupDownloadEnds() {
        QFETCH(QString, how);
        QFETCH(QStringList, events);
        server_->AddFile(QStringLiteral("qvx.txt"), "9.0.0.0");
        server_->ClearRequests();
        TCheckReport report;
        report.doDownload = true;
        auto check = NewCheck(TBuildInfo{4, 4, 0, 8}, QStringLiteral("/files/qvx.txt"), report);
        if (how == u"missing")
            check->SetDownloadFileName(server_->Host() + QStringLiteral("/files/nothing"));
        if (how == u"progress")
            check->SetDownloadFileName(server_->Host() +
                                       QStringLiteral("/slow?size=400000&delay=10"));
        const QString target =
            TestEnvironment().NewFolder(QStringLiteral("save")) + QStringLiteral("setup.exe");
        TModalScript script;
        LeaveProgressAlone(script);
        script.Then(how == u"save" ? CancelSave() : SaveAs(target));
        bool cancelled = false;
        check->SetupDownloader()->OnProgress = [&](TVxHttpDownload* sender, qint64 read, qint64) {
            // After at least 40960 bytes, the partly written target must already exist. The button
            // is clicked only once, guarded by `cancelled`.
            if (how == u"progress" && read >= 10 * 4096 && !cancelled) {
                QVERIFY(QFile::exists(target));
                cancelled = true;
                QTest::mouseClick(sender->ProgressDialog()->CancelButton(), Qt::LeftButton);
            }
        };
        check->CheckForUpdate();

        QCOMPARE(report.events, events);
        // Every scripted step was used. The target is gone in all three endings, including after a
        // cancel in mid-download.
        QCOMPARE(script.Pending(), 0);
        QVERIFY(!QFile::exists(target));
        if (how == u"missing")
            QCOMPARE(report.errorText, QStringLiteral("Error: 404"));
        // A cancelled save fetches nothing more, while the other two endings request the setup
        // file as well.
        QCOMPARE(server_->Requests().size(), how == u"save" ? 1 : 2);
    }
};

TESSALOOM_TEST_MAIN(TestVersionCheck, QApplication)
#include "tst_version_check.moc"
