#pragma once

#include <QString>
#include <memory>

// What the user says to a running copy each time it reports its progress.
enum class TProgressAnswer {
    GoOn,
    Stop, // Abort, the close box, a hidden window, an interrupt
};

// The progress window of one block copy: a caption, a percent text, a bar of 0..100 and an
// Abort button.
class TProgressWindow {
public:
    virtual ~TProgressWindow() = default;
    // Sets the bar to `percent` and the percent line to `percentText` ("42%"), and answers
    // whether the copy is to go on: Stop once the user has asked it to stop.
    virtual TProgressAnswer SetPercent(int percent, const QString& percentText) = 0;
    // Bytes moved so far in this copy, for front ends that show throughput.
    virtual void SetBytes(qint64 done, qint64 total) {
        (void)done;
        (void)total;
    }
    // Where this copy stands in its whole operation: piece `piece` of `pieces`, and `done` of
    // the operation's `total` bytes, this copy's included.
    virtual void SetOperation(qint32 piece, qint32 pieces, qint64 done, qint64 total) {
        (void)piece;
        (void)pieces;
        (void)done;
        (void)total;
    }
    virtual void Close() = 0;
};

// What a message asks of the user, so that a front end answering without a person (a script,
// `--yes`) knows the question rather than guessing it from the buttons.
enum class TAsk {
    Nothing,        // a report; OK is the only answer
    RemoveExisting, // a file is in the way: Yes deletes it, No keeps it and stops
    ReplaceSet,     // files of an earlier set are in the way: Yes replaces them all, No keeps
                    // them and stops before anything changed
    RetryOrCancel,  // a step failed or the disk is too full: Retry tries again, Cancel stops
    Repair,         // pieces can be rebuilt from recovery data: Yes repairs, No goes on without
};

// Everything the file engine says to the user and every answer it needs passes through here.
// The GUI answers with dialogs, the command-line program on the terminal, tests from a script.
class TUserPort {
public:
    virtual ~TUserPort() = default;

    // A modal message with classic flags (MessageFlags.h); returns the classic answer code.
    // `ask` says what a message with more than an OK button asks.
    virtual int MsgBox(const QString& text, const QString& caption, int flags,
                       TAsk ask = TAsk::Nothing) = 0;

    // The open dialog for a file that is not where it should be. `path` holds the expected
    // path on entry and the chosen one on return; false when the user cancelled.
    virtual bool ChooseFile(QString& path, const QString& title, const QString& filterName,
                            const QString& filterPattern, const QString& defaultExt) = 0;
    // Whether ChooseFile reaches a person; where it cannot (a command line without a terminal),
    // a missing file is a failure rather than a choice the user cancelled.
    virtual bool CanChooseFiles() const { return true; }

    // Opens and shows a progress window; the caller closes it.
    virtual std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                          const QString& abortText) = 0;

    // The file operations' own questions: delete this file permanently (Yes/No) and replace
    // an existing target of a copy (Yes/No/Cancel; with `offerYesToAll` also Yes to all, for
    // an operation that may meet more such files).
    virtual int ConfirmDelete(const QString& path) = 0;
    virtual int ConfirmReplace(const QString& target, bool offerYesToAll = false) = 0;

    // Lets pending window events run (repaint, the Abort button).
    virtual void ProcessMessages() = 0;
};
