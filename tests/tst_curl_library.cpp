/*
 * Checks that libcurl is loaded only when a transfer starts and that, with the library path
 * pointing at a missing file, a download and an update check fail through their OnError callbacks
 * instead of crashing. initTestCase confirms nothing has loaded libcurl yet, then sets the missing
 * path for every later slot. The download must report CURLE_FAILED_INIT with a message naming the
 * file on two attempts in a row and leave libcurl unloaded; the update check must forward that
 * reason as error code 2.
 */
#include "tests/support/TestEnvironment.h"
#include "update/CurlLibrary.h"
#include "update/VXCheckVersion.h"
#include "update/VxHttpDownload.h"

#include <QApplication>
#include <QTest>
#include <dlfcn.h>

namespace {
const char* const MissingLibrary = "/nonexistent/libcurl.so.4";

bool CurlLoaded() {
    void* handle = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}
} // namespace

// libcurl comes in with the first transfer, not with the program; when it cannot be loaded,
// every transfer fails through OnError instead of crashing.
class TestCurlLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!CurlLoaded(), "libcurl was loaded before any transfer");
        // Set once before any transfer; every later slot relies on it.
        SetCurlLibraryFile(MissingLibrary);
    }

    void downloadReportsMissingLibrary() {
        TVxHttpDownload download;
        download.SetURL(QStringLiteral("127.0.0.1:1/qvx.txt"));
        QStringList events;
        quint32 code = 0;
        QString text;
        download.OnError = [&](TVxHttpDownload*, quint32 c, const QString& t) {
            events << QStringLiteral("error");
            code = c;
            text = t;
        };
        download.OnDoneMemory = [&](TVxHttpDownload*, const char*, qint64) {
            events << QStringLiteral("done");
        };
        // The second time answers the same, from the first attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            events.clear();
            // The callbacks run before Download returns, as the check right after it requires;
            // exactly one error and no "done" event are accepted.
            download.Download();
            QCOMPARE(events, QStringList{QStringLiteral("error")});
            QCOMPARE(code, quint32(CURLE_FAILED_INIT));
            QVERIFY2(text.startsWith(QStringLiteral("Cannot load ")) &&
                         text.contains(QLatin1String(MissingLibrary)),
                     qPrintable(text));
        }
        // A failed load must leave libcurl out of the process.
        QVERIFY(!CurlLoaded());
    }

    // An update check shows the reason as it shows any failed check.
    void checkForwardsTheReason() {
        TVXCheckVersion check;
        check.SetVersionFileName(QStringLiteral("127.0.0.1:1/qvx.txt"));
        QStringList events;
        QString text;
        check.OnError = [&](TVXCheckVersion*, quint32 code, const QString& t) {
            events << QStringLiteral("error %1").arg(code);
            text = t;
        };
        check.OnNoAvailable = [&](TVXCheckVersion*) { events << QStringLiteral("none"); };
        check.CheckForUpdate();
        // 2 is the value of CURLE_FAILED_INIT; the absence of a "none" event shows a failed load
        // is not taken for "no update".
        QCOMPARE(events, QStringList{QStringLiteral("error 2")});
        QVERIFY2(text.contains(QLatin1String(MissingLibrary)), qPrintable(text));
    }
};

TESSALOOM_TEST_MAIN(TestCurlLibrary, QApplication)
#include "tst_curl_library.moc"
