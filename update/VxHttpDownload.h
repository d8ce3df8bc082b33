#pragma once

#include "update/DlArgs.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TDownloadDialog;

enum THttpMethod { Method_GET = 0, Method_POST = 1, Method_HEAD = 2 };
enum THttpProtocol { Protocol_Http = 0, Protocol_Https = 1 };
enum THttpVersion { Version_Http10 = 0, Version_Http11 = 1 };
enum TDataTyp { toFile = 0, toMemory = 1 };

// Identifies the request a download has open; valid while Download runs, 0 for none.
using THttpRequest = quint32;

// Header queries of QueryInfo.
constexpr quint32 HTTP_QUERY_CONTENT_TYPE = 1;
constexpr quint32 HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr quint32 HTTP_QUERY_VERSION = 18;
constexpr quint32 HTTP_QUERY_STATUS_CODE = 19;
constexpr quint32 HTTP_QUERY_STATUS_TEXT = 20;

// Fetches one resource over HTTP or HTTPS (libcurl) and hands the body to the caller in memory
// or writes it into a file. The whole transfer runs synchronously inside Download, on the
// calling thread; what happened is told by the events alone. While it waits on the network the
// event loop keeps turning, so the program's windows repaint; they take no input until a
// dialog of the transfer is up (the progress dialog, or after WaitDialogDelay the same dialog
// with a busy bar), whose Cancel ends the wait at once.
//
// On the way: OnBeginDownload once the response headers are there (its handler may skip the
// body's first StartRead bytes, or Cancel); OnProgress before every 4096-byte block and once
// more at the end; then OnDoneMemory or OnDoneFile. A failure fires OnError (and nothing
// after it) and leaves a file already begun on disk; a cancellation fires nothing and deletes
// that file. The response status is not judged here: an error page is a body like any other.
//
// Redirects are followed (http and https only, never from https down to http); proxies come
// from the usual environment variables (http_proxy, https_proxy, no_proxy, ...). A connection
// that is not made within ConnectTimeout seconds, and a transfer that moves less than one
// byte a second for StallTimeout seconds, fail. A memory body larger than MemoryLimit fails
// too. Certificates are checked against the system's store, or against CAFile when set.
// libcurl is loaded by the first Download; when it cannot be, that and every later Download
// fire OnError with code 2 and the reason.
class TVxHttpDownload : public QObject {
public:
    // ErrorCode: libcurl's code for a failed transfer (7 "Couldn't connect to server", 28
    // timeout, 63 body over MemoryLimit, ...), errno for a failed file operation. ErrorStr says
    // what failed, in the library's or the system's words.
    using TOnError =
        std::function<void(TVxHttpDownload* Sender, quint32 ErrorCode, const QString& ErrorStr)>;
    // Memory is null for an empty body and valid only during the call.
    using TOnDoneMemory =
        std::function<void(TVxHttpDownload* Sender, const char* Memory, qint64 MemorySize)>;
    using TOnDoneFile =
        std::function<void(TVxHttpDownload* Sender, const QString& FileName, qint64 FileSize)>;
    // ReadSize: bytes received so far; TotalSize: the content length less StartRead (0 or
    // less when the server gave no length).
    using TOnProgress =
        std::function<void(TVxHttpDownload* Sender, qint64 ReadSize, qint64 TotalSize)>;
    // ReadSize: the response's content length, 0 when it has none. StartRead enters as 0.
    using TOnBeginDownload = std::function<void(TVxHttpDownload* Sender, THttpRequest HttpRequest,
                                                qint64 ReadSize, qint64& StartRead)>;

    static constexpr int BlockSize = 4096;
    static constexpr int DefaultTimeout = 30;
    static constexpr qint64 DefaultMemoryLimit = 1024 * 1024;

    explicit TVxHttpDownload(QObject* owner = nullptr);
    // Closes the progress dialog if it is still open.
    ~TVxHttpDownload() override;

    const QString& Agent() const { return agent_; }
    void SetAgent(const QString& agent) { agent_ = agent; }
    const QString& Accept() const { return accept_; }
    void SetAccept(const QString& accept) { accept_ = accept; }
    const QString& Referer() const { return referer_; }
    void SetReferer(const QString& referer) { referer_ = referer; }
    // Host and object path without a scheme: "example.org/download/file.txt".
    const QString& URL() const { return url_; }
    void SetURL(const QString& url) { url_ = url; }
    const QString& Username() const { return username_; }
    void SetUsername(const QString& username) { username_ = username; }
    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }
    const QString& SaveFileName() const { return saveFileName_; }
    void SetSaveFileName(const QString& name) { saveFileName_ = name; }
    THttpMethod HttpMethod() const { return httpMethod_; }
    void SetHttpMethod(THttpMethod method) { httpMethod_ = method; }
    THttpProtocol HttpProtocol() const { return httpProtocol_; }
    void SetHttpProtocol(THttpProtocol protocol) { httpProtocol_ = protocol; }
    TDataTyp DataTyp() const { return dataTyp_; }
    void SetDataTyp(TDataTyp typ) { dataTyp_ = typ; }
    THttpVersion HttpVersion() const { return httpVersion_; }
    void SetHttpVersion(THttpVersion version) { httpVersion_ = version; }
    TDlArgs& Args() { return args_; }
    const TDlArgs& Args() const { return args_; }
    // Copies the items; the component keeps its own collection.
    void SetArgs(const TDlArgs& args) { args_ = args; }
    bool ShowDlg() const { return showDlg_; }
    void SetShowDlg(bool show) { showDlg_ = show; }
    const QString& DlgTitle() const { return dlgTitle_; }
    void SetDlgTitle(const QString& title) { dlgTitle_ = title; }
    const QString& DlgText() const { return dlgText_; }
    void SetDlgText(const QString& text) { dlgText_ = text; }

    // Seconds to make the connection, and seconds a transfer may stall (below 1 byte/s).
    int ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    int StallTimeout() const { return stallTimeout_; }
    void SetStallTimeout(int seconds) { stallTimeout_ = seconds; }
    // The largest body delivered in memory.
    qint64 MemoryLimit() const { return memoryLimit_; }
    void SetMemoryLimit(qint64 bytes) { memoryLimit_ = bytes; }
    // Milliseconds a transfer may wait without a dialog before the progress dialog comes up
    // with a busy bar and Cancel; it goes again before the next event. Negative: never.
    int WaitDialogDelay() const { return waitDialogDelay_; }
    void SetWaitDialogDelay(int milliseconds) { waitDialogDelay_ = milliseconds; }
    // A PEM file of certificate authorities to trust instead of the system's store.
    const QString& CAFile() const { return caFile_; }
    void SetCAFile(const QString& path) { caFile_ = path; }

    TOnDoneMemory OnDoneMemory;
    TOnDoneFile OnDoneFile;
    TOnProgress OnProgress;
    TOnBeginDownload OnBeginDownload;
    TOnError OnError;

    // Performs one request with the current properties. A Download while this component's
    // own transfer runs (from a window that stayed live under the progress dialog) does
    // nothing. Without a usable HTTP library nothing happens and nothing is reported.
    void Download();
    // Ends the running transfer at its next check point; meant for the event handlers.
    void Cancel() { cancel_ = true; }
    bool IsRunning() const { return running_; }

    // One header of the open request's response as text, for levels HTTP_QUERY_CONTENT_LENGTH,
    // _STATUS_CODE, _STATUS_TEXT (the status line's reason phrase), _CONTENT_TYPE and
    // _VERSION. Empty for another level, a header the response lacks, a value longer than 511
    // characters, and a handle that is not the open request.
    QString QueryInfo(THttpRequest request, quint32 infoLevel) const;

    // The progress dialog while it is open, else null.
    TDownloadDialog* ProgressDialog() const;

private:
    friend class TDownloadRun;

    QString agent_;
    QString accept_ = QStringLiteral("*/*");
    QString referer_;
    QString url_;
    QString username_;
    QString password_;
    QString saveFileName_;
    THttpMethod httpMethod_ = Method_GET;
    THttpProtocol httpProtocol_ = Protocol_Http;
    TDataTyp dataTyp_ = toMemory;
    THttpVersion httpVersion_ = Version_Http10;
    TDlArgs args_;
    bool showDlg_ = false;
    QString dlgTitle_;
    QString dlgText_;
    int connectTimeout_ = DefaultTimeout;
    int stallTimeout_ = DefaultTimeout;
    qint64 memoryLimit_ = DefaultMemoryLimit;
    int waitDialogDelay_ = -1;
    QString caFile_;

    bool cancel_ = false;
    bool running_ = false;
    QPointer<TDownloadDialog> dialog_;

    // The response of the open request: its status line and its headers (first occurrence
    // of each name, names in lower case).
    THttpRequest openRequest_ = 0;
    THttpRequest lastRequest_ = 0;
    QByteArray statusVersion_, statusCode_, statusText_;
    QHash<QByteArray, QByteArray> responseHeaders_;
};
