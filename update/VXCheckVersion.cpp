/*
 * Runs the update check as a chain of callbacks. CheckForUpdate fetches the version file into
 * memory, and EvaluateVersion compares it with the version read from the program file at
 * construction. DownloadSetup then asks for a target and saves the setup file with the second
 * downloader. SetUpDownloader gives both downloaders the same settings, and its begin handler
 * refuses any response whose status text is not OK. The downloaders and the save dialog live as
 * long as this object, so a later check reuses them and its handlers replace the earlier ones.
 */
#include "update/VXCheckVersion.h"

#include "base/process/ProcessValues.h"
#include "update/FileVersion.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
QWidget* NearestWindow(QObject* object) {
    for (; object; object = object->parent())
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->window();
    return nullptr;
}

QByteArray AsciiUpper(QByteArray text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}
} // namespace

TVXCheckVersion::TVXCheckVersion(QObject* owner)
    : QObject(owner), runningVersion_(ReadFileVersion(ProgramFile())),
      versionDownloader_(new TVxHttpDownload(this)), setupDownloader_(new TVxHttpDownload(this)) {}

// Deleted before QObject's own cleanup of its children; deleting a child removes it from its
// parent, so nothing is freed twice, and a save dialog already destroyed leaves the QPointer null.
TVXCheckVersion::~TVXCheckVersion() {
    delete saveDialog_;
    delete setupDownloader_;
    delete versionDownloader_;
}

QFileDialog* TVXCheckVersion::SaveDialog() const {
    return saveDialog_;
}

void TVXCheckVersion::SetUpDownloader(TVxHttpDownload* downloader, const QString& url) {
    downloader->SetAccept(QStringLiteral("*/*"));
    // The user-agent is the product word, a blank and the running version's text.
    downloader->SetAgent(agent_ + QLatin1Char(' ') + CurrentVersion());
    downloader->SetReferer(referer_);
    downloader->SetHttpMethod(Method_GET);
    downloader->SetHttpProtocol(httpProtocol_);
    downloader->SetHttpVersion(Version_Http11);
    downloader->SetCAFile(caFile_);
    downloader->SetURL(url);
    // A server that is slow to answer gets the progress dialog, busy, so that it can be
    // given up on.
    downloader->SetDlgTitle(progressTitle_);
    downloader->SetDlgText(progressText_);
    downloader->SetWaitDialogDelay(WaitDialogDelay);
    // Each call replaces the handlers the downloader had before, so repeated checks do not stack
    // them.
    downloader->OnBeginDownload = [this](TVxHttpDownload* sender, THttpRequest request, qint64,
                                         qint64&) { CheckStatus(sender, request); };
    downloader->OnError = [this](TVxHttpDownload*, quint32 code, const QString& text) {
        ForwardError(code, text);
    };
}

void TVXCheckVersion::CheckForUpdate() {
    SetUpDownloader(versionDownloader_, versionFileName_);
    versionDownloader_->SetShowDlg(false);
    versionDownloader_->SetDataTyp(toMemory);
    versionDownloader_->OnDoneMemory = [this](TVxHttpDownload*, const char* memory, qint64 size) {
        EvaluateVersion(memory, size);
    };
    versionDownloader_->Download();
}

// The status text decides, not the code: a 200 with another text is refused like a 404.
void TVXCheckVersion::CheckStatus(TVxHttpDownload* sender, THttpRequest request) {
    const QByteArray text = sender->QueryInfo(request, HTTP_QUERY_STATUS_TEXT).toLatin1();
    // AsciiUpper makes 'ok' and 'Ok' match as well.
    if (AsciiUpper(text) == "OK")
        return;
    if (OnError) {
        const QString code = sender->QueryInfo(request, HTTP_QUERY_STATUS_CODE);
        bool ok = false;
        // A status code that is not a number is reported as 0, with its text still in the message.
        const quint32 number = code.toUInt(&ok);
        OnError(this, ok ? number : 0, QStringLiteral("Error: ") + code);
    }
    // Cancels the transfer after reporting, even when no OnError handler is set.
    sender->Cancel();
}

void TVXCheckVersion::ForwardError(quint32 code, const QString& text) {
    if (OnError)
        OnError(this, code, text);
}

void TVXCheckVersion::EvaluateVersion(const char* memory, qint64 size) {
    // A null buffer is read as empty rather than dereferenced.
    const TVersionFile file = ParseVersionFile(QByteArray(memory, memory ? size : 0));
    // Only a result of 1 goes on to the offer; every other result counts as nothing newer.
    if (CompareVersions(runningVersion_, file.Version) != 1) {
        if (OnNoAvailable)
            OnNoAvailable(this);
        return;
    }
    // Starts true, so without an OnAvailable handler the setup file is offered for saving.
    bool doDownload = true;
    if (OnAvailable)
        OnAvailable(this, file.Version, file.Rest, doDownload);
    if (doDownload)
        DownloadSetup();
}

void TVXCheckVersion::DownloadSetup() {
    // Made on first use and kept, so later checks reuse the same dialog.
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(NearestWindow(this));
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        // Asks before replacing a file; the folder must exist.
        saveDialog_->setOption(QFileDialog::DontConfirmOverwrite, false);
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Falls back to the home folder when the downloads folder does not exist.
        saveDialog_->setDirectory(QDir(downloads).exists() ? downloads : QDir::homePath());
    }
    saveDialog_->selectFile(saveFileName_);
    // A cancelled dialog, or one with no file chosen, ends the check with no event.
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty())
        return;
    const QString target = saveDialog_->selectedFiles().constFirst();

    SetUpDownloader(setupDownloader_, downloadFileName_);
    setupDownloader_->SetSaveFileName(target);
    setupDownloader_->SetDataTyp(toFile);
    setupDownloader_->SetShowDlg(true);
    // OnDone fires only after the setup file has been saved to the chosen target.
    setupDownloader_->OnDoneFile = [this](TVxHttpDownload*, const QString&, qint64) {
        if (OnDone)
            OnDone(this);
    };
    setupDownloader_->Download();
}
