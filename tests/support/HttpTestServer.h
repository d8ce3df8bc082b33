#pragma once

// The loopback web server of the download tests: tests/support/http_test_server.py run as a
// separate process on 127.0.0.1 (a download blocks the thread that runs it, so the server
// cannot live in the test's own thread). Header-only, so each test program builds it in.

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Downloads in tests go straight to the loopback server, whatever proxy the machine names.
inline void ClearProxyEnvironment() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
          "NO_PROXY", "CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        qunsetenv(name);
}

// Whether this process still has a descriptor open on `path` (a download's file is complete
// only once it is closed).
inline bool OpenInProcess(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget() == canonical)
            return true;
    return false;
}

class THttpTestServer {
public:
    // With `secure`, a certificate for 127.0.0.1 is made with openssl and the server speaks
    // HTTPS; CertFile() is then the CA file that trusts it.
    explicit THttpTestServer(bool secure = false) {
        folder_ =
            TestEnvironment().NewFolder(secure ? QStringLiteral("https") : QStringLiteral("http"));
        QDir().mkpath(Root());
        QStringList arguments = {ScriptPath(), QStringLiteral("--root"), Root(),
                                 QStringLiteral("--log"), LogPath()};
        if (secure) {
            if (!MakeCertificate())
                return;
            arguments << QStringLiteral("--cert") << CertFile() << QStringLiteral("--key")
                      << folder_ + QStringLiteral("key.pem");
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("python3"), arguments);
        if (!process_.waitForStarted(10000))
            return;
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
            process_.waitForReadyRead(100);
        port_ = process_.readLine().trimmed().toInt();
    }

    ~THttpTestServer() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    // Host and port as a download's URL begins: "127.0.0.1:PORT".
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString Root() const { return folder_ + QStringLiteral("root/"); }
    QString CertFile() const { return folder_ + QStringLiteral("cert.pem"); }

    // Serves `data` as /files/NAME.
    void AddFile(const QString& name, const QByteArray& data) const {
        WriteTestFile(Root() + name, data);
    }

    // The requests received so far, oldest first.
    QList<QJsonObject> Requests() const {
        QList<QJsonObject> requests;
        for (const QByteArray& line : ReadTestFile(LogPath()).split('\n'))
            if (!line.isEmpty())
                requests.append(QJsonDocument::fromJson(line).object());
        return requests;
    }
    void ClearRequests() const { WriteTestFile(LogPath(), QByteArray()); }

    // The bytes the server's streaming paths send: byte i is (i * 7 + 3) mod 256.
    static QByteArray Pattern(qint64 start, qint64 length) {
        QByteArray data(length, Qt::Uninitialized);
        for (qint64 i = 0; i < length; ++i)
            data[i] = char(((start + i) * 7 + 3) % 256);
        return data;
    }

    // The value of header `name` in a logged request, empty when absent.
    static QString Header(const QJsonObject& request, const QString& name) {
        for (const auto& pair : request.value(QStringLiteral("headers")).toArray())
            if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return pair.toArray().at(1).toString();
        return {};
    }

private:
    static QString ScriptPath() {
        return QStringLiteral(TESSALOOM_SOURCE_DIR "/tests/support/http_test_server.py");
    }
    QString LogPath() const { return folder_ + QStringLiteral("requests.log"); }

    bool MakeCertificate() const {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), folder_ + QStringLiteral("key.pem"),
                       QStringLiteral("-out"), CertFile(), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    }

    QString folder_;
    QProcess process_;
    int port_ = 0;
};
