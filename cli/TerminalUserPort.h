#pragma once

#include "base/port/UserPort.h"
#include "cli/CliOutput.h"
#include "cli/ProgressLine.h"

#include <QStringList>

// The engine's user on a terminal: messages go to standard error as "caption: text";
// questions are asked on the terminal when standard input is one, otherwise answered as the
// options say (--yes answers Yes to replace and delete questions, everything else Cancel).
// --force answers Yes to replace and delete questions on a terminal too.
// Progress goes into one TProgressLine for the command; with `quiet` there is none, and no
// report of success either. Ctrl-C, SIGTERM and SIGHUP close the progress window, which the
// copy reports as a cancellation (Interrupts.h).
class TTerminalUserPort : public TUserPort {
public:
    explicit TTerminalUserPort(bool assumeYes, const TReportOptions& reports = {},
                               bool force = false);
    ~TTerminalUserPort() override { ClearStatusLine(); }

    int MsgBox(const QString& text, const QString& caption, int flags,
               TAsk ask = TAsk::Nothing) override;
    bool ChooseFile(QString& path, const QString& title, const QString& filterName,
                    const QString& filterPattern, const QString& defaultExt) override;
    std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                  const QString& abortText) override;
    bool CanChooseFiles() const override { return interactive_; }
    int ConfirmDelete(const QString& path) override;
    int ConfirmReplace(const QString& target, bool offerYesToAll = false) override;
    void ProcessMessages() override {}

private:
    // Asks on the terminal until one of `choices` (lower-case letters) is typed; returns its
    // index, or -1 at the end of input.
    int Ask(const QString& prompt, const QString& choices);

    // Whether the options answer `question` Yes: --force one about replacing or deleting
    // (`replacing`), --yes without a terminal any it covers. Once per question: a question that
    // comes back means the Yes did not help (a write-protected disk, say), and then the user
    // decides, or without a terminal the answer is Cancel.
    bool AutoYes(const QString& question, bool replacing);

    bool assumeYes_;
    bool force_;
    QStringList autoYesGiven_;
    bool interactive_;
    bool quiet_;
    TProgressLine progress_;
};
