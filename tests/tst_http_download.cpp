/*
 * Tests TVxHttpDownload against a loopback THttpTestServer, along with the helpers that build the
 * request's query, path and multipart body. NewDownload makes each download, a child of the test
 * object, and attaches a TReport, which records every handler call in order with its arguments and
 * may run a test's own code inside OnBeginDownload, OnProgress or a done handler. Those hooks let
 * tests cancel, throw, call Download again or inspect the progress dialog while the transfer is
 * running. The plain server made in initTestCase serves every test; tests that check what it
 * received call ClearRequests first. Covered are delivery, errors, timeouts, size limits,
 * redirects, certificates, proxies, credentials and cleanup after an exception.
 */
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "update/DownloadDialog.h"
#include "update/HttpRequestText.h"
#include "update/VxHttpDownload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Block counts in tests are written in units of the download's block size.
constexpr int Block = TVxHttpDownload::BlockSize;

// Everything a download reported, in order.
struct TReport {
    // One entry per handler call, in order of arrival: begin, progress, memory, file or error.
    QStringList events;
    QList<QPair<qint64, qint64>> progress;
    // Stays -1 unless OnBeginDownload ran, which tells a handler that never fired from a length of
    // 0.
    qint64 beginReadSize = -1;
    // Set from the pointer OnDoneMemory received; delivery expects a null pointer exactly when the
    // body is empty.
    bool memoryWasNull = false;
    QByteArray memory;
    QString fileName;
    // -1 until a done handler reports the delivered size.
    qint64 size = -1;
    // Stays 0 unless OnError ran.
    quint32 errorCode = 0;
    QString errorText;
    // Runs inside OnBeginDownload; may set StartRead or cancel.
    std::function<void(TVxHttpDownload*, THttpRequest, qint64&)> onBegin;
    // Receives the count read so far; tests use it to cancel, throw, call Download again or look
    // at the dialog.
    std::function<void(TVxHttpDownload*, qint64)> onProgress;
    // Runs after the done handler has recorded its values.
    std::function<void(TVxHttpDownload*)> onDone;

    // Replaces every handler of download with one that records into this report. The lambdas
    // capture this, so the report must outlive any transfer of the download.
    void Attach(TVxHttpDownload& download) {
        download.OnBeginDownload = [this](TVxHttpDownload* sender, THttpRequest request,
                                          qint64 readSize, qint64& startRead) {
            events << QStringLiteral("begin");
            beginReadSize = readSize;
            if (onBegin)
                onBegin(sender, request, startRead);
        };
        download.OnProgress = [this](TVxHttpDownload* sender, qint64 read, qint64 total) {
            events << QStringLiteral("progress");
            progress.append({read, total});
            if (onProgress)
                onProgress(sender, read);
        };
        download.OnDoneMemory = [this](TVxHttpDownload* sender, const char* data, qint64 n) {
            events << QStringLiteral("memory");
            memoryWasNull = data == nullptr;
            // A null pointer gives an empty array whatever count arrives with it.
            memory = QByteArray(data, data ? n : 0);
            size = n;
            if (onDone)
                onDone(sender);
        };
        download.OnDoneFile = [this](TVxHttpDownload* sender, const QString& name, qint64 n) {
            events << QStringLiteral("file");
            fileName = name;
            size = n;
            if (onDone)
                onDone(sender);
        };
        download.OnError = [this](TVxHttpDownload*, quint32 code, const QString& text) {
            events << QStringLiteral("error");
            errorCode = code;
            errorText = text;
        };
    }
    // removeDuplicates keeps first occurrences in order: begin, progress, progress, error becomes
    // begin, progress, error.
    QStringList EventKinds() const {
        QStringList kinds = events;
        kinds.removeDuplicates();
        return kinds;
    }
};

// A loopback port on which nothing listens: bound once to learn a free one, then let go.
quint16 ClosedPort() {
    // The address is zero-initialised, so its port is 0 and bind picks a free one, which
    // getsockname then reads back. Closing the socket leaves nothing listening there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The echoed request split into its head and body.
struct TEchoed {
    QByteArray requestLine;
    QList<QByteArray> headers;
    QByteArray body;
    // Matches the name without regard to case and returns what follows "name: ", or an empty array
    // when the header is missing; Has tells a missing header from an empty one.
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& header : headers)
            if (header.toLower().startsWith(name.toLower() + ": "))
                return header.mid(name.size() + 2);
        return {};
    }
    bool Has(const QByteArray& name) const {
        for (const QByteArray& header : headers)
            if (header.toLower().startsWith(name.toLower() + ":"))
                return true;
        return false;
    }
};
// The head ends at the first blank line; its lines are split on line feeds and trimmed to drop the
// carriage returns. The first line is the request line, and the body starts four bytes past the
// head.
TEchoed Echoed(const QByteArray& response) {
    const qsizetype end = response.indexOf("\r\n\r\n");
    QList<QByteArray> lines = response.left(end).split('\n');
    TEchoed echoed;
    for (QByteArray& line : lines)
        line = line.trimmed();
    echoed.requestLine = lines.takeFirst();
    echoed.headers = lines;
    echoed.body = response.mid(end + 4);
    return echoed;
}
} // namespace

class TestHttpDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<THttpTestServer> server_;
    // Made only in https(), with a certificate of its own.
    std::unique_ptr<THttpTestServer> secure_;

    // The URL is the server's host plus path, with no scheme. Stall and connect timeouts are both
    // 10, and boundedWaitsAndSizes shortens the stall one.
    TVxHttpDownload* NewDownload(const QString& path, TReport& report) {
        auto* download = new TVxHttpDownload(this);
        download->SetURL(server_->Host() + path);
        download->SetStallTimeout(10);
        download->SetConnectTimeout(10);
        report.Attach(*download);
        return download;
    }
    // A fresh folder on each call, so the target named setup.bin does not exist yet.
    QString NewTarget() const {
        return TestEnvironment().NewFolder(QStringLiteral("target")) + QStringLiteral("setup.bin");
    }
    // Switches `download` to file mode with a fresh target, whose path it returns.
    QString IntoFile(TVxHttpDownload* download) const {
        const QString target = NewTarget();
        download->SetDataTyp(toFile);
        download->SetSaveFileName(target);
        return target;
    }

private slots:
    // Proxy variables are cleared so requests go straight to the loopback server;
    // proxyFromEnvironment sets one and clears it again.
    void initTestCase() {
        ClearProxyEnvironment();
        server_ = std::make_unique<THttpTestServer>();
        QVERIFY2(server_->Started(), "the loopback HTTP server did not start");
    }

    // The host is everything before the first slash and the path starts at it; with no slash the
    // path is "/", and a leading slash leaves the whole text as host.
    void splitUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::newRow("host and path") << "example.org/a/b.txt"
                                       << "example.org"
                                       << "/a/b.txt";
        QTest::newRow("port") << "127.0.0.1:8080/v"
                              << "127.0.0.1:8080"
                              << "/v";
        QTest::newRow("host only") << "example.org"
                                   << "example.org"
                                   << "/";
        QTest::newRow("nothing before the slash") << "/x"
                                                  << "/x"
                                                  << "/x";
    }
    void splitUrl() {
        QFETCH(QString, url);
        const TUrlParts parts = SplitUrl(url);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QCOMPARE(parts.Host, host);
        QCOMPARE(parts.ObjectPath, path);
    }

    void requestTexts() {
        TDlArgs args;
        // Empty arguments give an empty query and an empty multipart body.
        QCOMPARE(QueryString(args), QString());
        QCOMPARE(MultipartBody(args, QStringLiteral("B")), QString());
        args.Add(QStringLiteral("v"), QStringLiteral("4.4"));
        // A nameless argument still gets its '='; blanks and the characters that split a query are
        // percent-encoded.
        args.Add(QString(), QStringLiteral("x y&z=#%"));
        args.Add(QStringLiteral("n"), QString());
        // Non-ASCII text is encoded as UTF-8 bytes: ü becomes %C3%BC.
        args.Add(QStringLiteral("ü"), QStringLiteral("€"));
        QCOMPARE(QueryString(args),
                 QStringLiteral("?v=4.4&=x%20y%26z%3D%23%25&n=&%C3%BC=%E2%82%AC"));
        // Blanks and non-ASCII are escaped, but an existing %41 and the query's ?, = and & are
        // left as they are.
        QCOMPARE(EscapeObjectPath(QStringLiteral("/a b/%41/ü?q=1&r")),
                 QStringLiteral("/a%20b/%41/%C3%BC?q=1&r"));

        TDlArgs post;
        post.Add(QStringLiteral("name"), QStringLiteral("value"));
        // The third argument makes a file part, with a filename and base64 transfer encoding; the
        // value goes in as given.
        post.Add(QStringLiteral("upload"), QStringLiteral("aGVsbG8="), QStringLiteral("h.txt"));
        // Each part opens with "--" and the boundary, and the closing line adds "--" after it; the
        // boundary "----Boundary_1.2" thus appears as "------Boundary_1.2".
        QCOMPARE(MultipartBody(post, QStringLiteral("----Boundary_1.2")),
                 QStringLiteral("------Boundary_1.2\r\n"
                                "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
                                "value\r\n"
                                "------Boundary_1.2\r\n"
                                "Content-Disposition: form-data; name=\"upload\"; "
                                "filename=\"h.txt\"\r\n"
                                "Content-Type: application/octet-stream\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                "aGVsbG8=\r\n"
                                "------Boundary_1.2--"));
        // 1 January 2024 is day 45292; noon is half a day.
        QCOMPARE(MakeBoundary(QDateTime(QDate(2024, 1, 1), QTime(12, 0))),
                 QStringLiteral("----Boundary_0000B0EC.0007A120"));
        // Items(1) is the second argument, whose display name is its argument name; an argument
        // made with no arguments shows the class name.
        QCOMPARE(post.Items(1).DisplayName(), QStringLiteral("upload"));
        QCOMPARE(TDlArg().DisplayName(), QStringLiteral("TDlArg"));
    }

    // Memory and file delivery, with OnProgress once before each block and once at the end.
    void delivery_data() {
        // Sizes of 0, 1, exactly one block and three blocks plus 5 bytes make 0, 1, 1 and 4
        // blocks, each sent once to memory and once to a file: eight rows.
        QTest::addColumn<bool>("toFileMode");
        QTest::addColumn<int>("size");
        for (const bool file : {false, true})
            for (const int size : {0, 1, Block, 3 * Block + 5})
                QTest::addRow("%s, %d bytes", file ? "file" : "memory", size) << file << size;
    }
    void delivery() {
        QFETCH(bool, toFileMode);
        QFETCH(int, size);
        const QByteArray data = RandomBytes(size, quint32(size) + 1);
        const QString name = QStringLiteral("body-%1").arg(size);
        server_->AddFile(name, data);
        server_->ClearRequests();
        TReport report;
        auto* download = NewDownload(QStringLiteral("/files/") + name, report);
        // Agent and referer must come back as the request's User-Agent and Referer headers,
        // checked below.
        download->SetAgent(QStringLiteral("Tessaloom 1.2.3.4"));
        download->SetReferer(QStringLiteral("https://referrer.example/page"));
        const QString target = toFileMode ? IntoFile(download) : QString();
        if (toFileMode) {
            // Runs inside OnDoneFile; the target must no longer be open in this process by then.
            report.onDone = [&](TVxHttpDownload*) {
                QVERIFY2(!OpenInProcess(target), "OnDoneFile came before the file was closed");
            };
        }
        download->Download();

        // Blocks rounded up: 3 * Block + 5 bytes make 4 blocks and 0 bytes make none.
        const int blocks = (size + Block - 1) / Block;
        QStringList expected = {QStringLiteral("begin")};
        // One progress event per block plus one at the end, so an empty body still gets one.
        for (int i = 0; i <= blocks; ++i)
            expected << QStringLiteral("progress");
        expected << (toFileMode ? QStringLiteral("file") : QStringLiteral("memory"));
        QCOMPARE(report.events, expected);
        QCOMPARE(report.beginReadSize, qint64(size));
        for (int i = 0; i <= blocks; ++i)
            QCOMPARE(report.progress[i],
                     (QPair<qint64, qint64>(qMin<qint64>(qint64(i) * Block, size), size)));
        QCOMPARE(report.size, qint64(size));
        if (toFileMode) {
            QCOMPARE(report.fileName, target);
            QVERIFY(QFile::exists(target));
            QCOMPARE(ReadTestFile(target), data);
        } else {
            QCOMPARE(report.memory, data);
            QCOMPARE(report.memoryWasNull, size == 0);
        }

        const QList<QJsonObject> requests = server_->Requests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject& request = requests.first();
        QCOMPARE(request[QStringLiteral("method")].toString(), QStringLiteral("GET"));
        QCOMPARE(request[QStringLiteral("target")].toString(), QStringLiteral("/files/") + name);
        QCOMPARE(request[QStringLiteral("version")].toString(), QStringLiteral("HTTP/1.0"));
        QCOMPARE(THttpTestServer::Header(request, QStringLiteral("Accept")), QStringLiteral("*/*"));
        QCOMPARE(THttpTestServer::Header(request, QStringLiteral("User-Agent")),
                 QStringLiteral("Tessaloom 1.2.3.4"));
        QCOMPARE(THttpTestServer::Header(request, QStringLiteral("Referer")),
                 QStringLiteral("https://referrer.example/page"));
        QCOMPARE(THttpTestServer::Header(request, QStringLiteral("Cache-Control")),
                 QStringLiteral("no-cache"));
    }

    void headFiresOnlyBeginDownload() {
        server_->AddFile(QStringLiteral("head"), RandomBytes(10000, 7));
        server_->ClearRequests();
        TReport report;
        auto* download = NewDownload(QStringLiteral("/files/head"), report);
        download->SetHttpMethod(Method_HEAD);
        const QString target = IntoFile(download);
        download->Download();
        // HEAD reports the length from the headers in OnBeginDownload and nothing after it, and no
        // target file is made.
        QCOMPARE(report.events, QStringList{QStringLiteral("begin")});
        QCOMPARE(report.beginReadSize, qint64(10000));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(server_->Requests().value(0)[QStringLiteral("method")].toString(),
                 QStringLiteral("HEAD"));
    }

    // Without a content length the totals are 0 and the body still arrives whole.
    void chunkedBody() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/chunked?size=12000"), report);
        download->Download();
        QCOMPARE(report.memory, THttpTestServer::Pattern(0, 12000));
        // With no length announced, OnBeginDownload gets 0 and every progress total is 0.
        QCOMPARE(report.beginReadSize, qint64(0));
        QCOMPARE(report.progress.size(), 4);
        QCOMPARE(report.progress.last(), (QPair<qint64, qint64>(12000, 0)));
    }

    // StartRead skips the body's first bytes: they are neither counted nor delivered.
    void startReadSkipsBytes_data() {
        QTest::addColumn<bool>("toFileMode");
        QTest::newRow("memory") << false;
        QTest::newRow("file") << true;
    }
    void startReadSkipsBytes() {
        QFETCH(bool, toFileMode);
        TReport report;
        // Pieces of 3000 bytes, so the skip ends inside the second piece libcurl hands over.
        auto* download = NewDownload(QStringLiteral("/slow?size=20000&chunk=3000"), report);
        const QString target = toFileMode ? IntoFile(download) : QString();
        // Set inside OnBeginDownload: of 20000 bytes the first 5000 are skipped, so totals and the
        // delivered size become 15000.
        report.onBegin = [](TVxHttpDownload*, THttpRequest, qint64& startRead) {
            startRead = 5000;
        };
        download->Download();
        const QByteArray expected = THttpTestServer::Pattern(5000, 15000);
        QCOMPARE(toFileMode ? ReadTestFile(target) : report.memory, expected);
        QCOMPARE(report.size, qint64(15000));
        QCOMPARE(report.progress.first(), (QPair<qint64, qint64>(0, 15000)));
        QCOMPARE(report.progress.last(), (QPair<qint64, qint64>(15000, 15000)));
        // Five progress events: one at 0 of 15000, the last at 15000 of 15000.
        QCOMPARE(report.progress.size(), 5);
    }

    // A cancel from OnBeginDownload ends before any file is made; a file of that name stays.
    void cancelFromBeginDownload() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/slow?size=50000"), report);
        const QString target = IntoFile(download);
        // Written before the download, so the file kept after the cancel proves no target was
        // opened or truncated.
        WriteTestFile(target, "keep me");
        report.onBegin = [](TVxHttpDownload* sender, THttpRequest, qint64&) { sender->Cancel(); };
        download->Download();
        // Only begin: a cancel is reported neither as a done event nor as an error.
        QCOMPARE(report.events, QStringList{QStringLiteral("begin")});
        QCOMPARE(ReadTestFile(target), QByteArray("keep me"));
    }

    // The progress dialog: shown during the transfer, live between blocks; closing it in any
    // way cancels the download and deletes the partial file.
    void closingDialogCancels_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void closingDialogCancels() {
        QFETCH(QString, how);
        TReport report;
        auto* download =
            NewDownload(QStringLiteral("/slow?size=400000&chunk=4096&delay=15"), report);
        const QString target = IntoFile(download);
        download->SetShowDlg(true);
        download->SetDlgTitle(QStringLiteral("Check for new version"));
        download->SetDlgText(QStringLiteral("Please wait..."));
        // QPointer turns null when the dialog is deleted, so seen.isNull() at the end shows the
        // dialog was destroyed, not just hidden.
        QPointer<TDownloadDialog> seen;
        int firstFrame = -1;
        bool sawAnimation = false;
        qint64 writtenWhenClosed = -1;
        report.onProgress = [&](TVxHttpDownload* sender, qint64 read) {
            TDownloadDialog* dialog = sender->ProgressDialog();
            if (!dialog)
                return;
            seen = dialog;
            // The first frame seen is the baseline; sawAnimation becomes true once a later event
            // finds another frame, which shows the dialog updates between blocks.
            if (firstFrame < 0)
                firstFrame = dialog->AnimationFrame();
            sawAnimation = sawAnimation || dialog->AnimationFrame() != firstFrame;
            // Acts once: only after 20 blocks, only while writtenWhenClosed is still -1, and only
            // after the animation has moved.
            if (read < 20 * Block || writtenWhenClosed >= 0 || !sawAnimation)
                return;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Check for new version"));
            QCOMPARE(dialog->TextLabel()->text(), QStringLiteral("Please wait..."));
            QVERIFY(dialog->isVisible());
            // OnProgress comes first, then the bar moves to the same count.
            QCOMPARE(dialog->Bar()->maximum(), 400000);
            // For example at read = 20 * Block the bar still shows 19 * Block.
            QCOMPARE(dialog->Bar()->value(), int(read - Block));
            // The partial file's size at the moment of closing; it must be above 0 for the removal
            // checked later to mean anything.
            writtenWhenClosed = QFileInfo(target).size();
            // A screenshot is saved only when the variable names a folder, and only in the Cancel
            // button row.
            if (const QString folder = qEnvironmentVariable("TESSALOOM_SCREENSHOT_DIR");
                !folder.isEmpty() && how == u"button")
                QVERIFY(dialog->grab().save(folder + QStringLiteral("/download-progress.png")));
            // The user's action arrives as an event that the download lets run.
            QTimer::singleShot(0, dialog, [dialog, how] {
                if (how == u"button")
                    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
                else if (how == u"escape")
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->close();
            });
        };
        download->Download();
        QVERIFY2(writtenWhenClosed > 0, "the partial file never had bytes in it");
        QVERIFY(sawAnimation);
        // A cancel from the dialog deletes the partial file and fires neither a done event nor an
        // error, and the last progress is short of the full size.
        QVERIFY(!QFile::exists(target));
        QVERIFY(!report.events.contains(QStringLiteral("file")));
        QVERIFY(!report.events.contains(QStringLiteral("error")));
        QVERIFY(seen.isNull());
        QVERIFY(!download->ProgressDialog());
        QVERIFY(report.progress.last().first < 400000);
    }

    // A connection that breaks in the middle: OnError alone, and the bytes so far stay.
    void readFailureKeepsPartialFile() {
        TReport report;
        // The server stops after 20000 of the 100000 bytes it announced.
        auto* download = NewDownload(QStringLiteral("/cut?size=100000&send=20000"), report);
        const QString target = IntoFile(download);
        download->SetShowDlg(true);
        download->Download();
        QCOMPARE(report.EventKinds(),
                 (QStringList{QStringLiteral("begin"), QStringLiteral("progress"),
                              QStringLiteral("error")}));
        // The broken connection is reported with libcurl's partial file code, with a message.
        QCOMPARE(report.errorCode, quint32(CURLE_PARTIAL_FILE));
        QVERIFY(!report.errorText.isEmpty());
        const QByteArray kept = ReadTestFile(target);
        // The kept file holds 4 * Block bytes, not the 20000 sent.
        QCOMPARE(kept.size(), 4 * Block);
        QCOMPARE(kept, THttpTestServer::Pattern(0, 4 * Block));
        // The file is closed again after the error.
        QVERIFY(!OpenInProcess(target));
    }

    void fileErrors() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/slow?size=100"), report);
        download->SetDataTyp(toFile);
        download->SetSaveFileName(TestEnvironment().Root() + QStringLiteral("/no/such/dir/f"));
        download->Download();
        QCOMPARE(report.events.last(), QStringLiteral("error"));
        // A target in a missing folder fails with the system's ENOENT, not with a libcurl code,
        // and the message names the path.
        QCOMPARE(report.errorCode, quint32(ENOENT));
        QVERIFY(report.errorText.contains(QStringLiteral("/no/such/dir/f")));

        // A symlink where the file goes is not written through.
        const QString folder = TestEnvironment().NewFolder(QStringLiteral("link"));
        WriteTestFile(folder + QStringLiteral("real"), "original");
        QVERIFY(QFile::link(folder + QStringLiteral("real"), folder + QStringLiteral("link")));
        TReport linked;
        auto* second = NewDownload(QStringLiteral("/slow?size=100"), linked);
        second->SetDataTyp(toFile);
        second->SetSaveFileName(folder + QStringLiteral("link"));
        second->Download();
        QCOMPARE(linked.events.last(), QStringLiteral("error"));
        // The download ends with an error and the link's target keeps its contents.
        QCOMPARE(ReadTestFile(folder + QStringLiteral("real")), QByteArray("original"));
    }

    // QueryInfo answers from the response's status line and headers while the request is
    // open; a status the server gives as an error is no failure of the download.
    void queryInfo_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("HTTP/1.1") << int(Version_Http11);
        QTest::newRow("HTTP/1.0") << int(Version_Http10);
    }
    void queryInfo() {
        QFETCH(int, version);
        server_->ClearRequests();
        TReport report;
        // The server answers with status 404 and the reason "Not Found", and a 15-byte body.
        auto* download = NewDownload(QStringLiteral("/status/404/Not Found"), report);
        download->SetHttpVersion(THttpVersion(version));
        QStringList answers;
        THttpRequest handle = 0;
        report.onBegin = [&](TVxHttpDownload* sender, THttpRequest request, qint64&) {
            handle = request;
            // Status code, reason, content length, content type (which this response lacks) and a
            // level that means nothing, which must all answer as text or as an empty string.
            for (const quint32 level : {HTTP_QUERY_STATUS_CODE, HTTP_QUERY_STATUS_TEXT,
                                        HTTP_QUERY_CONTENT_LENGTH, HTTP_QUERY_CONTENT_TYPE, 999u})
                answers << sender->QueryInfo(request, level);
        };
        download->Download();
        QCOMPARE(answers, (QStringList{QStringLiteral("404"), QStringLiteral("Not Found"),
                                       QStringLiteral("15"), QString(), QString()}));
        // A 404 body is still delivered to memory.
        QCOMPARE(report.memory, QByteArray("status page 404"));
        QVERIFY(handle != 0);
        // Once Download has returned, the same handle answers nothing.
        QCOMPARE(download->QueryInfo(handle, HTTP_QUERY_STATUS_CODE), QString());
        // The request line's version follows SetHttpVersion.
        QCOMPARE(server_->Requests().value(0)[QStringLiteral("version")].toString(),
                 version == Version_Http11 ? QStringLiteral("HTTP/1.1")
                                           : QStringLiteral("HTTP/1.0"));
    }

    void getArguments_data() {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("none") << QStringList() << QByteArray("GET /echo HTTP/1.0");
        QTest::newRow("two") << QStringList{"v", "4.4.0.8", "os", "linux"}
                             << QByteArray("GET /echo?v=4.4.0.8&os=linux HTTP/1.0");
        QTest::newRow("empty name and value")
            << QStringList{"", "v", "n", ""} << QByteArray("GET /echo?=v&n= HTTP/1.0");
        QTest::newRow("characters that would split the query")
            << QStringList{"a b", "x&y=z"} << QByteArray("GET /echo?a%20b=x%26y%3Dz HTTP/1.0");
    }
    void getArguments() {
        QFETCH(QStringList, pairs);
        TReport report;
        auto* download = NewDownload(QStringLiteral("/echo"), report);
        // Pairs are taken two at a time as name and value.
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            download->Args().Add(pairs[i], pairs[i + 1]);
        download->Download();
        QFETCH(QByteArray, requestLine);
        QCOMPARE(Echoed(report.memory).requestLine, requestLine);
    }

    // The one media type accepted; none at all when it is empty.
    void acceptHeader() {
        TReport typed;
        auto* download = NewDownload(QStringLiteral("/echo"), typed);
        download->SetAccept(QStringLiteral("text/plain"));
        download->Download();
        QCOMPARE(Echoed(typed.memory).Header("Accept"), QByteArray("text/plain"));
        TReport none;
        download = NewDownload(QStringLiteral("/echo"), none);
        download->SetAccept(QString());
        download->Download();
        QVERIFY(!Echoed(none.memory).Has("Accept"));
    }

    void postMultipart_data() {
        QTest::addColumn<bool>("withArguments");
        QTest::newRow("arguments and a file part") << true;
        QTest::newRow("no arguments") << false;
    }
    void postMultipart() {
        QFETCH(bool, withArguments);
        TReport report;
        auto* download = NewDownload(QStringLiteral("/echo"), report);
        download->SetHttpMethod(Method_POST);
        download->SetHttpVersion(Version_Http11);
        download->SetAccept(QStringLiteral("text/plain"));
        TDlArgs args;
        if (withArguments) {
            args.Add(QStringLiteral("version"), QStringLiteral("4.4.0.8 ü"));
            args.Add(QStringLiteral("log"), QString(2000, u'A'), QStringLiteral("log.txt"));
        }
        // SetArgs copies the items into the download's own list, whose owner is the download.
        download->SetArgs(args);
        QCOMPARE(download->Args().Count(), args.Count());
        QCOMPARE(download->Args().Owner(), download);
        download->Download();

        const TEchoed echoed = Echoed(report.memory);
        QCOMPARE(echoed.requestLine, QByteArray("POST /echo HTTP/1.1"));
        QCOMPARE(echoed.Header("Accept"), QByteArray("text/plain"));
        // POST over HTTP/1.1 accepts gzip and deflate, keeps the connection alive and sends no
        // Expect header.
        QCOMPARE(echoed.Header("Accept-Encoding"), QByteArray("gzip, deflate"));
        QCOMPARE(echoed.Header("Connection"), QByteArray("Keep-Alive"));
        QVERIFY(!echoed.Has("Expect"));
        const QByteArray contentType = echoed.Header("Content-Type");
        const QByteArray prefix = "multipart/form-data; boundary=";
        QVERIFY2(contentType.startsWith(prefix), contentType);
        // The boundary is read back from the request's header, so the expected body can be rebuilt
        // from it whatever boundary the time produced.
        const QString boundary = QString::fromLatin1(contentType.mid(prefix.size()));
        // The boundary is two groups of eight upper-case hex digits separated by a dot.
        QVERIFY2(QRegularExpression(QStringLiteral("^----Boundary_[0-9A-F]{8}\\.[0-9A-F]{8}$"))
                     .match(boundary)
                     .hasMatch(),
                 qPrintable(boundary));
        const QByteArray body = MultipartBody(args, boundary).toUtf8();
        QCOMPARE(echoed.body, body);
        // Content-Length matches the byte count of the rebuilt body.
        QCOMPARE(echoed.Header("Content-Length"), QByteArray::number(body.size()));
    }

    void redirects_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<quint32>("errorCode");
        // All five redirect codes must be followed to /files/target.
        for (const int code : {301, 302, 303, 307, 308})
            QTest::addRow("%d", code)
                << QStringLiteral("/redirect?code=%1&to=/files/target").arg(code) << true << 0u;
        // Redirects to another scheme are refused with libcurl's unsupported protocol code, before
        // any handler but OnError fires.
        QTest::newRow("to file://") << QStringLiteral("/redirect?to=file:///etc/passwd") << false
                                    << quint32(CURLE_UNSUPPORTED_PROTOCOL);
        QTest::newRow("to ftp://") << QStringLiteral("/redirect?to=ftp://127.0.0.1/x") << false
                                   << quint32(CURLE_UNSUPPORTED_PROTOCOL);
    }
    void redirects() {
        QFETCH(QString, path);
        QFETCH(bool, followed);
        QFETCH(quint32, errorCode);
        server_->AddFile(QStringLiteral("target"), "arrived");
        TReport report;
        auto* download = NewDownload(path, report);
        QString status;
        report.onBegin = [&](TVxHttpDownload* sender, THttpRequest request, qint64&) {
            // Read inside OnBeginDownload, where the status must already be that of the final
            // response, not of the redirect.
            status = sender->QueryInfo(request, HTTP_QUERY_STATUS_TEXT);
        };
        download->Download();
        if (followed) {
            QCOMPARE(report.memory, QByteArray("arrived"));
            QCOMPARE(status, QStringLiteral("OK"));
        } else {
            QCOMPARE(report.events, QStringList{QStringLiteral("error")});
            QCOMPARE(report.errorCode, errorCode);
        }
    }

    // No transfer waits for ever, and none fills the memory.
    void boundedWaitsAndSizes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("errorCode");
        QTest::addColumn<bool>("fires");
        // No answer at all times out before OnBeginDownload, while a body that stops after
        // starting times out after it; an announced 10 GiB body and one that never ends are both
        // cut off as too large, after begin.
        QTest::newRow("server never answers")
            << QStringLiteral("/stall") << quint32(CURLE_OPERATION_TIMEDOUT) << false;
        QTest::newRow("body stops flowing")
            << QStringLiteral("/slow?size=100000&chunk=5000&delay=60000")
            << quint32(CURLE_OPERATION_TIMEDOUT) << true;
        QTest::newRow("10 GiB announced")
            << QStringLiteral("/huge") << quint32(CURLE_FILESIZE_EXCEEDED) << true;
        QTest::newRow("endless body")
            << QStringLiteral("/endless") << quint32(CURLE_FILESIZE_EXCEEDED) << true;
    }
    void boundedWaitsAndSizes() {
        QFETCH(QString, path);
        QFETCH(quint32, errorCode);
        QFETCH(bool, fires);
        TReport report;
        auto* download = NewDownload(path, report);
        // A stall timeout of 2, shorter than the 10 NewDownload sets, so each row ends well inside
        // the 20000 ms allowed below.
        download->SetStallTimeout(2);
        QElapsedTimer clock;
        clock.start();
        download->Download();
        QVERIFY2(clock.elapsed() < 20000, "the transfer took far longer than its bounds");
        QCOMPARE(report.events.last(), QStringLiteral("error"));
        QCOMPARE(report.errorCode, errorCode);
        QVERIFY(!report.events.contains(QStringLiteral("memory")));
        QCOMPARE(report.events.contains(QStringLiteral("begin")), fires);
        if (path == u"/huge")
            QCOMPARE(report.beginReadSize, qint64(10) << 30);
        // Nothing is delivered to memory when a limit stops the transfer.
        QVERIFY(report.memory.isEmpty());
    }

    void refusedConnection() {
        const quint16 port = ClosedPort();
        QVERIFY(port != 0);
        TReport report;
        auto* download = NewDownload(QString(), report);
        // The URL set here replaces the empty one from NewDownload; nothing listens on the port.
        download->SetURL(QStringLiteral("127.0.0.1:%1/x").arg(port));
        download->Download();
        // A refused connection reports only an error, libcurl's could-not-connect code, with a
        // message.
        QCOMPARE(report.events, QStringList{QStringLiteral("error")});
        QCOMPARE(report.errorCode, quint32(CURLE_COULDNT_CONNECT));
        QVERIFY(!report.errorText.isEmpty());
    }

    // Certificates are checked: a server signed by an unknown authority is refused unless the
    // download is told to trust that authority; https never continues over http.
    void https() {
        secure_ = std::make_unique<THttpTestServer>(true);
        QVERIFY2(secure_->Started(), "the loopback HTTPS server did not start");
        secure_->AddFile(QStringLiteral("v"), "4.4.0.9\r\n");
        const auto fetch = [&](const QString& caFile, const QString& path, TReport& report) {
            // A download on the stack for each fetch, with no parent, destroyed when the lambda
            // returns.
            TVxHttpDownload download;
            report.Attach(download);
            download.SetHttpProtocol(Protocol_Https);
            download.SetHttpVersion(Version_Http11);
            download.SetURL(secure_->Host() + path);
            download.SetCAFile(caFile);
            download.Download();
        };
        TReport trusted;
        // With the server's own certificate given as the authority, the body arrives.
        fetch(secure_->CertFile(), QStringLiteral("/files/v"), trusted);
        QCOMPARE(trusted.memory, QByteArray("4.4.0.9\r\n"));

        TReport unknown;
        fetch(QString(), QStringLiteral("/files/v"), unknown);
        QCOMPARE(unknown.events, QStringList{QStringLiteral("error")});
        // Without it the connection is refused; either libcurl code is accepted.
        QVERIFY2(unknown.errorCode == CURLE_PEER_FAILED_VERIFICATION ||
                     unknown.errorCode == CURLE_SSL_CACERT_BADFILE,
                 qPrintable(unknown.errorText));

        TReport downgraded;
        // The secure server redirects to the plain server, which must be refused even though the
        // target exists.
        fetch(secure_->CertFile(),
              QStringLiteral("/redirect?to=http://%1/files/target").arg(server_->Host()),
              downgraded);
        QCOMPARE(downgraded.events, QStringList{QStringLiteral("error")});
        QCOMPARE(downgraded.errorCode, quint32(CURLE_UNSUPPORTED_PROTOCOL));
    }

    // Proxies come from the environment, as everywhere else on the system.
    void proxyFromEnvironment() {
        server_->AddFile(QStringLiteral("proxied"), "via proxy");
        server_->ClearRequests();
        // Points http_proxy at the loopback server, which answers proxied requests too.
        qputenv("http_proxy", QStringLiteral("http://%1").arg(server_->Host()).toUtf8());
        TReport report;
        auto* download = NewDownload(QString(), report);
        // 127.0.0.2 is loopback too: were the proxy ignored, nothing would leave the machine.
        download->SetURL(QStringLiteral("127.0.0.2:9/files/proxied"));
        download->Download();
        // Cleared before any check, so a failing comparison cannot leave the proxy set for later
        // tests.
        ClearProxyEnvironment();
        QCOMPARE(report.memory, QByteArray("via proxy"));
        // A request through a proxy carries the full URL as its target, which is how the server
        // shows it was used as one.
        QCOMPARE(server_->Requests().value(0)[QStringLiteral("target")].toString(),
                 QStringLiteral("http://127.0.0.2:9/files/proxied"));
    }

    void credentials() {
        TReport without;
        NewDownload(QStringLiteral("/auth"), without)->Download();
        // Without credentials the server sends another body, not an error.
        QCOMPARE(without.memory, QByteArray("who are you"));
        TReport with;
        auto* download = NewDownload(QStringLiteral("/auth"), with);
        download->SetUsername(QStringLiteral("tess"));
        download->SetPassword(QStringLiteral("secret"));
        download->Download();
        QCOMPARE(with.memory, QByteArray("welcome"));
    }

    // An exception from a handler ends the transfer, cleans up (dialog, handles, file) and
    // reaches the caller; the component works again afterwards.
    void handlerExceptionCleansUp() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/slow?size=40000"), report);
        const QString target = IntoFile(download);
        download->SetShowDlg(true);
        // Throws from OnProgress once two blocks have been read.
        report.onProgress = [](TVxHttpDownload*, qint64 read) {
            if (read >= 2 * Block)
                throw std::runtime_error("handler failed");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, download->Download());
        QVERIFY(!download->IsRunning());
        QVERIFY(!download->ProgressDialog());
        QVERIFY(!OpenInProcess(target));
        // After the exception the transfer is stopped, the dialog gone and the file closed,
        // holding exactly the two blocks written.
        QCOMPARE(QFileInfo(target).size(), 2 * Block);

        // A fresh report has no hooks, so the second download runs to the end and writes all 40000
        // bytes to the same target.
        report = TReport();
        report.Attach(*download);
        download->Download();
        QCOMPARE(ReadTestFile(target), THttpTestServer::Pattern(0, 40000));
    }

    // A Download of the same component from inside its own transfer does nothing.
    void nestedDownloadIgnored() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/slow?size=9000"), report);
        int nested = 0;
        report.onProgress = [&](TVxHttpDownload* sender, qint64) {
            // Only the first progress event calls Download; the count of begin events proves the
            // call started nothing.
            if (nested++ == 0)
                sender->Download();
        };
        download->Download();
        QCOMPARE(report.events.count(QStringLiteral("begin")), 1);
        QCOMPARE(report.memory, THttpTestServer::Pattern(0, 9000));
    }

    // Sizes past 2 GiB keep their value in events and on the bar.
    void largeSizesDoNotWrap() {
        TReport report;
        auto* download = NewDownload(QStringLiteral("/huge"), report);
        IntoFile(download);
        download->SetShowDlg(true);
        qint64 barMaximum = 0;
        int barValue = -1;
        report.onProgress = [&](TVxHttpDownload* sender, qint64 read) {
            // Acts at four blocks, reads the bar and cancels, so the 10 GiB body is never fetched.
            if (read < 4 * Block)
                return;
            barMaximum = sender->ProgressDialog()->Bar()->maximum();
            barValue = sender->ProgressDialog()->Bar()->value();
            sender->Cancel();
        };
        download->Download();
        QCOMPARE(report.beginReadSize, qint64(10) << 30);
        QCOMPARE(report.progress.first().second, qint64(10) << 30);
        QVERIFY(barMaximum > 0 && barMaximum <= INT_MAX);
        // The bar counts in eighths here: 10 GiB in steps of 8 bytes fits its int range.
        QCOMPARE(barMaximum, (qint64(10) << 30) / 8);
        // At 4 * Block read, the bar shows the block before, in eighths: 3 * Block / 8. The
        // maximum, (10 << 30) / 8 = 1342177280, fits an int where 10737418240 would not.
        QCOMPARE(barValue, 3 * Block / 8);
    }
};

TESSALOOM_TEST_MAIN(TestHttpDownload, QApplication)
#include "tst_http_download.moc"
