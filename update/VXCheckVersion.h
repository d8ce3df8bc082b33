#pragma once

#include "update/BuildInfo.h"
#include "update/VxHttpDownload.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QFileDialog;

// Asks the maker's web server whether a newer version of the program exists and, when the user
// wants it, saves the new setup file. Everything happens inside CheckForUpdate, reported by the
// events:
//   - the version file (VersionFileName) is fetched into memory, without a dialog;
//   - its first line newer than the running program's version: OnAvailable; when its handler
//     leaves DoDownload true, the save dialog asks where to put the setup file and
//     DownloadFileName is saved there with the progress dialog; OnDone once it is complete
//     and closed;
//   - not newer: OnNoAvailable;
//   - a failed transfer, or a response whose status text is not "OK": OnError (for a refused
//     response ErrorCode is the HTTP status and ErrorStr "Error: " and that status).
// A cancelled save or progress dialog ends the check without an event. Windows keep painting
// while the check waits, and a server that has not answered within WaitDialogDelay brings up
// the progress dialog (ProgressTitle, ProgressText) whose Cancel ends the check without an
// event. The setup file is never started. Both files travel over HTTPS (HttpProtocol) with the
// certificates checked.
class TVXCheckVersion : public QObject {
public:
    using TOnChkVAvailable = std::function<void(TVXCheckVersion* Sender, const TBuildInfo& Value,
                                                const QByteArray& s, bool& DoDownload)>;
    using TOnCheckNotify = std::function<void(TVXCheckVersion* Sender)>;
    using TOnError =
        std::function<void(TVXCheckVersion* Sender, quint32 ErrorCode, const QString& ErrorStr)>;

    // Milliseconds either transfer may wait before its dialog offers Cancel.
    static constexpr int WaitDialogDelay = 500;

    // Reads the running program's version from ProgramFile() once.
    explicit TVXCheckVersion(QObject* owner = nullptr);
    ~TVXCheckVersion() override;

    // Host and path of the version file and of the setup file, without a scheme.
    const QString& VersionFileName() const { return versionFileName_; }
    void SetVersionFileName(const QString& url) { versionFileName_ = url; }
    const QString& DownloadFileName() const { return downloadFileName_; }
    void SetDownloadFileName(const QString& url) { downloadFileName_ = url; }
    // The product word of the user-agent text, which adds a blank and the running version.
    const QString& Agent() const { return agent_; }
    void SetAgent(const QString& agent) { agent_ = agent; }
    const QString& Referer() const { return referer_; }
    void SetReferer(const QString& referer) { referer_ = referer; }
    const QString& ProgressTitle() const { return progressTitle_; }
    void SetProgressTitle(const QString& title) { progressTitle_ = title; }
    const QString& ProgressText() const { return progressText_; }
    void SetProgressText(const QString& text) { progressText_ = text; }
    // The name the save dialog proposes.
    const QString& SaveFileName() const { return saveFileName_; }
    void SetSaveFileName(const QString& name) { saveFileName_ = name; }
    // The running program's version as text (empty when it has none).
    QString CurrentVersion() const { return VersionToText(runningVersion_); }
    const TBuildInfo& RunningVersion() const { return runningVersion_; }

    // Protocol_Https by default; a trusted CA file for servers outside the system's store.
    THttpProtocol HttpProtocol() const { return httpProtocol_; }
    void SetHttpProtocol(THttpProtocol protocol) { httpProtocol_ = protocol; }
    const QString& CAFile() const { return caFile_; }
    void SetCAFile(const QString& path) { caFile_ = path; }

    TOnChkVAvailable OnAvailable;
    TOnCheckNotify OnDone;
    TOnCheckNotify OnNoAvailable;
    TOnError OnError;

    void CheckForUpdate();

    TVxHttpDownload* VersionDownloader() const { return versionDownloader_; }
    TVxHttpDownload* SetupDownloader() const { return setupDownloader_; }
    // The save dialog, made on first use and kept; null before that.
    QFileDialog* SaveDialog() const;

private:
    void SetUpDownloader(TVxHttpDownload* downloader, const QString& url);
    void CheckStatus(TVxHttpDownload* sender, THttpRequest request);
    void ForwardError(quint32 code, const QString& text);
    void EvaluateVersion(const char* memory, qint64 size);
    void DownloadSetup();

    QString versionFileName_;
    QString downloadFileName_;
    QString agent_;
    QString referer_;
    QString progressTitle_;
    QString progressText_;
    QString saveFileName_;
    THttpProtocol httpProtocol_ = Protocol_Https;
    QString caFile_;
    TBuildInfo runningVersion_;
    TVxHttpDownload* versionDownloader_;
    TVxHttpDownload* setupDownloader_;
    QPointer<QFileDialog> saveDialog_;
};
