#pragma once

#include "engine/copy/WorkFile.h"

#include <QString>

class TUserPort;
struct TReplaceConsent;

// The folder the temporary route builds in: `storedPath` (the StandartTempPath setting) when a
// folder exists there, else the system's temporary directory; ending with "/".
QString WorkingDirectory(const QString& storedPath);

// A file built under a temporary name in `folder` and then put in place under its own. Each use
// creates it exclusively under a fresh unpredictable name, readable by its owner only, and ends
// by moving it into place, where it gets the permissions of any new file; only a file this
// operation created and still holds is deleted, on every way out, so a name freed by a move is
// never touched.
class TTemporaryFile {
public:
    // `driveA`: the folder that stands for drive A:, where a move first looks for a medium.
    explicit TTemporaryFile(QString folder, QString driveA = QString())
        : folder_(std::move(folder)), driveA_(std::move(driveA)) {}
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const QString& Path() const { return path_; }

    // Creates the file into `into` (`file` when omitted). Each step returns its outcome; anything
    // but Done has been told to the user.
    TOutcome Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into = nullptr);
    // Creates the file empty and closed, for writers that open it by name.
    TOutcome CreateClosed(TUserPort& port);
    // Moves the closed file to `target` with the file operation's questions; a failure while a
    // file sits at the target asks the replace question again, so only the user's Cancel ends
    // the repetition. The move makes a missing folder only for the operation's first file: a
    // folder taken away after that stops it, with Retry or Cancel, as a direct write there does.
    // The file `agreed` names, which the user agreed to lose before, is replaced without asking.
    TOutcome MoveTo(TUserPort& port, const QString& target,
                    const TReplaceConsent* agreed = nullptr);
    // Moves it once, without that repetition.
    TOutcome MoveOnceTo(TUserPort& port, const QString& target);
    // Renames the closed file to `target` in the same folder: over the file the user agreed to
    // replace (`consent`), else only where nothing is. A file that appeared there meanwhile
    // brings the question back (AskToReplaceExisting); other failures offer Retry.
    TOutcome RenameTo(TUserPort& port, const QString& target, TReplaceConsent& consent);
    void Discard();

    TWorkFile file;

private:
    TOutcome Placed(const QString& target);
    TOutcome FolderStillThere(TUserPort& port, const QString& target) const;

    QString folder_;
    QString driveA_;
    QString path_;
    bool owned_ = false;
    QString placedInto_; // the folder an earlier file was moved into
};
