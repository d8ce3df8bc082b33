#include "update/VxHttpDownload.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/ScopedFd.h"
#include "base/process/AppError.h"
#include "i18n/Language.h"
#include "update/CurlLibrary.h"
#include "update/DownloadDialog.h"
#include "update/HttpRequestText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cerrno>
#include <curl/curl.h>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Plain decimal digits as a byte count; 0 for anything else.
qint64 ContentLength(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || text.isEmpty() || !text.front().isDigit())
        return 0;
    return value;
}

// How long libcurl may wait on the network before the event loop turns again.
constexpr int PollMilliseconds = 20;

// A failure found inside a libcurl callback, reported once the transfer has stopped.
struct TFailure {
    quint32 code;
    QString text;
};
} // namespace

// One run of Download: owns the library handle, the request's header list, the output file and
// the progress dialog, and lets go of all of them however the run ends.
class TDownloadRun {
public:
    TDownloadRun(TVxHttpDownload& download, const TCurlLibrary& library)
        : d_(download), lib_(library) {}
    ~TDownloadRun();
    TDownloadRun(const TDownloadRun&) = delete;
    TDownloadRun& operator=(const TDownloadRun&) = delete;

    void Run();

private:
    bool Setup();
    void SetHeaders(const QString& boundary);
    // Drives the transfer to its end, turning the event loop between waits on the network.
    CURLcode Perform();
    // Between two waits: the wait dialog once the transfer has waited long enough, then the
    // event loop; a dialog the user closed cancels.
    void KeepWindowsAlive();
    void OpenDialog();
    // The wait dialog goes before an event, which may show windows of its own.
    void CloseWaitDialog();

    // Response headers arrived, the body begins: OnBeginDownload, StartRead, the output.
    // False ends the transfer (cancelled, HEAD, failed).
    bool Begin();
    // Before every block: OnProgress, the dialog, the cancel flag. False ends the transfer.
    bool Step();
    bool Deliver(const char* data, qint64 size);
    // The body is complete.
    void Finish();

    size_t OnHeaderLine(const char* data, size_t size);
    size_t OnBody(const char* data, size_t size);

    void Fail(quint32 code, const QString& text) {
        if (!failure_)
            failure_ = TFailure{code, text};
    }
    void FailFile(const QString& what, int error) {
        Fail(quint32(error), what + QLatin1Char(' ') + d_.saveFileName_ + QStringLiteral(": ") +
                                 SystemErrorText(error));
    }
    void ReportFailure() {
        CloseWaitDialog();
        if (d_.OnError)
            d_.OnError(&d_, failure_->code, failure_->text);
    }
    bool CreateOutputFile();
    bool DialogOpen() const { return d_.dialog_ && d_.dialog_->IsOpen(); }

    // Runs a handler inside a libcurl callback: an exception is kept and raised again once
    // libcurl has returned, since it must not travel through the library's C frames.
    template <typename Function> bool Guarded(Function&& function) {
        try {
            return function();
        } catch (...) {
            exception_ = std::current_exception();
            return false;
        }
    }

    static size_t HeaderCallback(char* data, size_t, size_t size, void* self) {
        return static_cast<TDownloadRun*>(self)->OnHeaderLine(data, size);
    }
    static size_t WriteCallback(char* data, size_t, size_t size, void* self) {
        return static_cast<TDownloadRun*>(self)->OnBody(data, size);
    }

    TVxHttpDownload& d_;
    const TCurlLibrary& lib_;
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    curl_slist* headers_ = nullptr;
    // libcurl keeps pointers to these for the whole transfer.
    QByteArray url_, agent_, referer_, username_, password_, caFile_, body_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    bool begun_ = false;
    bool ended_ = false; // Begin decided that no body is read
    qint64 contentLength_ = 0;
    qint64 startRead_ = 0;
    qint64 toSkip_ = 0;
    qint64 received_ = 0;
    QByteArray pending_; // bytes that do not yet make up a whole block
    QByteArray memory_;
    TScopedFd fd_;
    dev_t fileDevice_ = 0;
    ino_t fileInode_ = 0;
    std::optional<TFailure> failure_;
    std::exception_ptr exception_;
    // Since the transfer began or an event handler last returned.
    QElapsedTimer waited_;
    bool dialogOpened_ = false; // a dialog of this run is up, unless the user closed it
    bool waitDialog_ = false;   // that dialog is the wait dialog, not the progress dialog
};

TDownloadRun::~TDownloadRun() {
    if (d_.dialog_)
        d_.dialog_->CloseDialog();
    if (multi_) {
        lib_.multi_remove_handle(multi_, curl_);
        lib_.multi_cleanup(multi_);
    }
    if (curl_)
        lib_.easy_cleanup(curl_);
    lib_.slist_free_all(headers_);
    if (fd_.IsValid()) {
        // A cancelled download leaves nothing behind; only the file this run created goes,
        // never one that has taken its name since.
        struct stat now;
        if (d_.cancel_ && ::lstat(d_.saveFileName_.toUtf8().constData(), &now) == 0 &&
            now.st_dev == fileDevice_ && now.st_ino == fileInode_)
            ::unlink(d_.saveFileName_.toUtf8().constData());
        fd_.Reset();
    }
    d_.openRequest_ = 0;
    d_.running_ = false;
}

void TDownloadRun::Run() {
    if (!Setup())
        return;
    const CURLcode result = Perform();
    if (exception_)
        std::rethrow_exception(exception_);
    if (d_.cancel_ || ended_)
        return;
    if (failure_)
        return ReportFailure();
    if (result != CURLE_OK) {
        const QString detail = QString::fromUtf8(errorBuffer_);
        Fail(quint32(result),
             detail.isEmpty() ? QString::fromUtf8(lib_.easy_strerror(result)) : detail);
        return ReportFailure();
    }
    Finish();
    if (failure_)
        ReportFailure();
}

bool TDownloadRun::Setup() {
    curl_ = lib_.easy_init();
    if (!curl_) {
        Fail(CURLE_FAILED_INIT, QString::fromUtf8(lib_.easy_strerror(CURLE_FAILED_INIT)));
        ReportFailure();
        return false;
    }
    const TUrlParts parts = SplitUrl(d_.url_);
    QString path = EscapeObjectPath(parts.ObjectPath);
    if (d_.httpMethod_ == Method_GET)
        path += QueryString(d_.args_);
    const bool secure = d_.httpProtocol_ == Protocol_Https;
    url_ = ((secure ? QStringLiteral("https://") : QStringLiteral("http://")) + parts.Host + path)
               .toUtf8();
    lib_.easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    lib_.easy_setopt(curl_, CURLOPT_URL, url_.constData());
    lib_.easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on the web, and a secure request never continues in the clear.
    lib_.easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    lib_.easy_setopt(curl_, CURLOPT_MAXREDIRS, 10L);
    lib_.easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // The version asked for is the one spoken: the reason phrase of the status line that
    // QueryInfo reports exists only up to HTTP/1.1.
    lib_.easy_setopt(curl_, CURLOPT_HTTP_VERSION,
                     d_.httpVersion_ == Version_Http11 ? long(CURL_HTTP_VERSION_1_1)
                                                       : long(CURL_HTTP_VERSION_1_0));
    lib_.easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    lib_.easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, long(d_.connectTimeout_));
    lib_.easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib_.easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(d_.stallTimeout_));
    // A proxy's answer to CONNECT is not the response the caller asked about.
    lib_.easy_setopt(curl_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!d_.caFile_.isEmpty()) {
        caFile_ = d_.caFile_.toUtf8();
        lib_.easy_setopt(curl_, CURLOPT_CAINFO, caFile_.constData());
    }
    if (!d_.agent_.isEmpty()) {
        agent_ = d_.agent_.toUtf8();
        lib_.easy_setopt(curl_, CURLOPT_USERAGENT, agent_.constData());
    }
    if (!d_.referer_.isEmpty()) {
        referer_ = d_.referer_.toUtf8();
        lib_.easy_setopt(curl_, CURLOPT_REFERER, referer_.constData());
    }
    if (!d_.username_.isEmpty() || !d_.password_.isEmpty()) {
        // The credentials go out only when the server asks for them, in the safest way it
        // offers.
        username_ = d_.username_.toUtf8();
        password_ = d_.password_.toUtf8();
        lib_.easy_setopt(curl_, CURLOPT_USERNAME, username_.constData());
        lib_.easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
        lib_.easy_setopt(curl_, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    QString boundary;
    if (d_.httpMethod_ == Method_POST) {
        boundary = MakeBoundary(QDateTime::currentDateTime());
        body_ = MultipartBody(d_.args_, boundary).toUtf8();
        lib_.easy_setopt(curl_, CURLOPT_POST, 1L);
        lib_.easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.constData());
        lib_.easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    } else if (d_.httpMethod_ == Method_HEAD) {
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    }
    SetHeaders(boundary);
    lib_.easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &TDownloadRun::HeaderCallback);
    lib_.easy_setopt(curl_, CURLOPT_HEADERDATA, this);
    lib_.easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &TDownloadRun::WriteCallback);
    lib_.easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    d_.openRequest_ = ++d_.lastRequest_ ? d_.lastRequest_ : ++d_.lastRequest_;
    return true;
}

CURLcode TDownloadRun::Perform() {
    multi_ = lib_.multi_init();
    if (!multi_ || lib_.multi_add_handle(multi_, curl_) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    waited_.start();
    for (;;) {
        int running = 0;
        if (lib_.multi_perform(multi_, &running) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        int left = 0;
        while (CURLMsg* message = lib_.multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
                return message->data.result;
        if (running == 0 || exception_)
            return CURLE_OK;
        if (d_.cancel_)
            return CURLE_ABORTED_BY_CALLBACK;
        lib_.multi_poll(multi_, nullptr, 0, PollMilliseconds, nullptr);
        KeepWindowsAlive();
        if (d_.cancel_)
            return CURLE_ABORTED_BY_CALLBACK;
    }
}

void TDownloadRun::KeepWindowsAlive() {
    if (dialogOpened_ && !DialogOpen()) {
        d_.cancel_ = true;
        return;
    }
    if (!dialogOpened_ && d_.waitDialogDelay_ >= 0 && waited_.elapsed() >= d_.waitDialogDelay_) {
        OpenDialog();
        waitDialog_ = true;
    }
    // Until a dialog with Cancel is up, clicks and keys wait: the window that started the
    // transfer must not be closed or used again under it.
    QCoreApplication::processEvents(DialogOpen() ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
    if (dialogOpened_ && !DialogOpen())
        d_.cancel_ = true;
}

void TDownloadRun::OpenDialog() {
    d_.dialog_ = new TDownloadDialog(d_.DlgTitle(), d_.DlgText(), &d_);
    d_.dialog_->show();
    dialogOpened_ = true;
}

void TDownloadRun::CloseWaitDialog() {
    if (!waitDialog_)
        return;
    waitDialog_ = dialogOpened_ = false;
    if (d_.dialog_)
        d_.dialog_->CloseDialog();
}

void TDownloadRun::SetHeaders(const QString& boundary) {
    const auto add = [this](const QString& header) {
        headers_ = lib_.slist_append(headers_, header.toUtf8().constData());
    };
    // "Accept:" with nothing after it sends no Accept header at all.
    add(d_.accept_.isEmpty() ? QStringLiteral("Accept:") : QStringLiteral("Accept: ") + d_.accept_);
    if (d_.httpMethod_ == Method_POST) {
        add(QStringLiteral("Content-Type: multipart/form-data; boundary=") + boundary);
        // Named so that a server may compress; the body is delivered as it arrives.
        add(QStringLiteral("Accept-Encoding: gzip, deflate"));
        add(QStringLiteral("Connection: Keep-Alive"));
        // The whole body goes with the request, without waiting for "100 Continue".
        add(QStringLiteral("Expect:"));
    }
    // Always the server's current answer, never a cache's copy.
    add(QStringLiteral("Cache-Control: no-cache"));
    add(QStringLiteral("Pragma: no-cache"));
    lib_.easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
}

size_t TDownloadRun::OnHeaderLine(const char* data, size_t size) {
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // Each response (a redirect, an interim 1xx, the final one) starts afresh, so the
        // last one read is the one the body belongs to.
        d_.responseHeaders_.clear();
        const QList<QByteArray> fields = line.split(' ');
        d_.statusVersion_ = fields.value(0);
        d_.statusCode_ = fields.value(1);
        const qsizetype textStart = d_.statusVersion_.size() + d_.statusCode_.size() + 2;
        d_.statusText_ = textStart < line.size() ? line.mid(textStart) : QByteArray();
        return size;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (!d_.responseHeaders_.contains(name))
            d_.responseHeaders_.insert(name, line.mid(colon + 1).trimmed());
    }
    return size;
}

bool TDownloadRun::Begin() {
    begun_ = true;
    contentLength_ = ContentLength(d_.QueryInfo(d_.openRequest_, HTTP_QUERY_CONTENT_LENGTH));
    d_.cancel_ = false;
    qint64 startRead = 0;
    CloseWaitDialog();
    if (d_.OnBeginDownload)
        d_.OnBeginDownload(&d_, d_.openRequest_, contentLength_, startRead);
    waited_.restart();
    if (d_.cancel_ || d_.httpMethod_ == Method_HEAD) {
        ended_ = true;
        return false;
    }
    if (startRead > 0)
        startRead_ = toSkip_ = startRead;
    if (d_.dataTyp_ == toMemory && contentLength_ - startRead_ > d_.memoryLimit_) {
        Fail(CURLE_FILESIZE_EXCEEDED,
             QString::fromUtf8(lib_.easy_strerror(CURLE_FILESIZE_EXCEEDED)));
        return false;
    }
    if (d_.dataTyp_ == toFile && !CreateOutputFile())
        return false;
    d_.cancel_ = false;
    if (d_.showDlg_)
        OpenDialog();
    return true;
}

bool TDownloadRun::CreateOutputFile() {
    const QByteArray path = d_.saveFileName_.toUtf8();
    // Never through a symlink, and never blocking on a FIFO put where the file should go.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
        FailFile(LangText(StringId::CannotCreateFile), errno);
        return false;
    }
    fd_.Reset(fd);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        FailFile(LangText(StringId::CannotCreateFile), errno);
        return false;
    }
    fileDevice_ = info.st_dev;
    fileInode_ = info.st_ino;
    if (!S_ISREG(info.st_mode)) {
        Fail(EINVAL, LangText(StringId::CannotCreateFile) + QLatin1Char(' ') + d_.saveFileName_ +
                         QStringLiteral(": ") + LangText(StringId::NotARegularFile));
        return false;
    }
    // The file is ours alone while it is written; it is emptied only once that is so.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        FailFile(LangText(StringId::CannotCreateFile), errno);
        return false;
    }
    return true;
}

size_t TDownloadRun::OnBody(const char* data, size_t size) {
    const bool going = Guarded([&] {
        if (!begun_ && !Begin())
            return false;
        qint64 length = qint64(size);
        const qint64 skipped = qMin(toSkip_, length);
        toSkip_ -= skipped;
        pending_.append(data + skipped, length - skipped);
        qsizetype used = 0;
        while (pending_.size() - used >= TVxHttpDownload::BlockSize) {
            if (!Step() || !Deliver(pending_.constData() + used, TVxHttpDownload::BlockSize))
                return false;
            used += TVxHttpDownload::BlockSize;
        }
        pending_.remove(0, used);
        return true;
    });
    return going ? size : 0;
}

bool TDownloadRun::Step() {
    const qint64 total = contentLength_ - startRead_;
    if (d_.OnProgress)
        d_.OnProgress(&d_, received_, total);
    if (d_.showDlg_) {
        if (!DialogOpen()) {
            d_.cancel_ = true;
            return false;
        }
        d_.dialog_->SetProgress(received_, total);
        QCoreApplication::processEvents();
        if (!DialogOpen())
            d_.cancel_ = true;
    }
    return !d_.cancel_;
}

bool TDownloadRun::Deliver(const char* data, qint64 size) {
    if (d_.dataTyp_ == toMemory) {
        if (received_ + size > d_.memoryLimit_) {
            Fail(CURLE_FILESIZE_EXCEEDED,
                 QString::fromUtf8(lib_.easy_strerror(CURLE_FILESIZE_EXCEEDED)));
            return false;
        }
        memory_.append(data, size);
    } else if (TFileError error; !WriteAll(fd_.Get(), data, size_t(size), error)) {
        FailFile(LangText(StringId::CannotWriteFile), error.code);
        return false;
    }
    received_ += size;
    return true;
}

void TDownloadRun::Finish() {
    if (!begun_ && !Begin())
        return;
    if (!pending_.isEmpty()) {
        if (!Step() || !Deliver(pending_.constData(), pending_.size()))
            return;
        pending_.clear();
    }
    if (!Step())
        return;
    CloseWaitDialog();
    if (d_.dataTyp_ == toMemory) {
        const QByteArray body = std::exchange(memory_, QByteArray());
        if (d_.OnDoneMemory)
            d_.OnDoneMemory(&d_, body.isEmpty() ? nullptr : body.constData(), received_);
        return;
    }
    // The file is complete only once it is closed: a failing close (a full disk behind a
    // network share) is a failed download.
    TScopedFd fd = std::move(fd_);
    if (::ftruncate(fd.Get(), received_) != 0)
        return FailFile(LangText(StringId::CannotWriteFile), errno);
    if (TFileError error; !fd.Close(error))
        return FailFile(LangText(StringId::CannotWriteFile), error.code);
    if (d_.OnDoneFile)
        d_.OnDoneFile(&d_, d_.saveFileName_, received_);
}

TVxHttpDownload::TVxHttpDownload(QObject* owner) : QObject(owner), args_(this) {}

TVxHttpDownload::~TVxHttpDownload() {
    if (dialog_)
        dialog_->CloseDialog();
}

void TVxHttpDownload::Download() {
    if (running_)
        return;
    cancel_ = false;
    const TCurlLibrary& library = CurlLibrary();
    if (!library.error.isEmpty()) {
        if (OnError)
            OnError(this, CURLE_FAILED_INIT, library.error);
        return;
    }
    running_ = true;
    TDownloadRun run(*this, library);
    run.Run();
}

TDownloadDialog* TVxHttpDownload::ProgressDialog() const {
    return dialog_;
}

QString TVxHttpDownload::QueryInfo(THttpRequest request, quint32 infoLevel) const {
    if (request == 0 || request != openRequest_)
        return {};
    QByteArray value;
    switch (infoLevel) {
    case HTTP_QUERY_CONTENT_TYPE:
        value = responseHeaders_.value("content-type");
        break;
    case HTTP_QUERY_CONTENT_LENGTH:
        value = responseHeaders_.value("content-length");
        break;
    case HTTP_QUERY_VERSION:
        value = statusVersion_;
        break;
    case HTTP_QUERY_STATUS_CODE:
        value = statusCode_;
        break;
    case HTTP_QUERY_STATUS_TEXT:
        value = statusText_;
        break;
    default:
        return {};
    }
    // The classic query answers into 1024 bytes: 511 characters and the terminator.
    const QString text = QString::fromLatin1(value);
    return text.size() > 511 ? QString() : text;
}
