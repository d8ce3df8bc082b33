#pragma once

#include "engine/WorkFile.h"

#include <QString>

class TUserPort;
struct TReplaceConsent;

// A file built under a temporary name in `folder` and then put in place under its own. Each use
// creates it exclusively under a fresh unpredictable name, readable by its owner only, and ends
// by moving it into place, where it gets the permissions of any new file; only a file this
// operation created and still holds is deleted, on every way out, so a name freed by a move is
// never touched.
class TTemporaryFile {
public:
    explicit TTemporaryFile(QString folder) : folder_(std::move(folder)) {}
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const QString& Path() const { return path_; }

    // Creates the file into `into` (`file` when omitted); false after telling the user.
    bool Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into = nullptr);
    // Creates the file empty and closed, for writers that open it by name.
    bool CreateClosed(TUserPort& port);
    // Moves the closed file to `target` with the file operation's questions; a failure while a
    // file sits at the target asks the replace question again, so only the user's Cancel ends
    // the repetition. The move makes a missing folder only for the operation's first file: a
    // folder taken away after that stops it, with Retry or Cancel, as a direct write there does.
    bool MoveTo(TUserPort& port, const QString& target);
    // Moves it once, without that repetition.
    bool MoveOnceTo(TUserPort& port, const QString& target);
    // Renames the closed file to `target` in the same folder: over the file the user agreed to
    // replace (`consent`), else only where nothing is. A file that appeared there meanwhile
    // brings the question back (AskToReplaceExisting); other failures offer Retry.
    bool RenameTo(TUserPort& port, const QString& target, TReplaceConsent& consent);
    void Discard();

    TWorkFile file;

private:
    bool Placed(const QString& target);
    bool FolderStillThere(TUserPort& port, const QString& target) const;

    QString folder_;
    QString path_;
    bool owned_ = false;
    QString placedInto_; // the folder an earlier file was moved into
};
