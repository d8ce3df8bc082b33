#pragma once

#include "engine/WorkFile.h"

#include <QString>

class TUserPort;
struct TReplaceConsent;

// The folder the temporary route builds in: `storedPath` (the StandartTempPath setting) when a
// folder exists there, else the system's temporary directory; ending with "/".
QString WorkingDirectory(const QString& storedPath);

// A file built under a temporary name and then put in place under its own. Each use creates it
// exclusively (asking about anything in the way) and ends by moving it into place; only a file
// this operation created and still holds is deleted, on every way out, so a name freed by a
// move is never touched.
class TTemporaryFile {
public:
    explicit TTemporaryFile(QString path) : path_(std::move(path)) {}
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
    // the repetition.
    TOutcome MoveTo(TUserPort& port, const QString& target);
    // Moves it once, without that repetition.
    TOutcome MoveOnceTo(TUserPort& port, const QString& target);
    // Renames the closed file to `target` in the same folder: over the file the user agreed to
    // replace (`consent`), else only where nothing is. A file that appeared there meanwhile
    // brings the question back (AskToReplaceExisting); other failures offer Retry.
    TOutcome RenameTo(TUserPort& port, const QString& target, TReplaceConsent& consent);
    void Discard();

    TWorkFile file;

private:
    QString path_;
    bool owned_ = false;
};
