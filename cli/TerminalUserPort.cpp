/*
 * Connects the engine's messages, questions and progress to a terminal. Messages go to standard
 * error. A question gets one of three answers: an automatic Yes, a fixed default when standard
 * input is not a terminal, or a letter read from standard input. AutoYes keeps a list of the
 * questions it has already answered, so MsgBox, ConfirmDelete and ConfirmReplace answer any one
 * question automatically only once. Ask keeps reading lines until a listed letter arrives; at end
 * of input or after an interrupt it gives -1, which each caller turns into its own default.
 * Progress goes to the one TProgressLine chosen at construction.
 */
#include "cli/TerminalUserPort.h"

#include "base/port/MessageFlags.h"
#include "base/text/Utf8Text.h"
#include "cli/Interrupts.h"

#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {
// The message's own line breaks as the terminal's, and every other control character, one in
// a name included, shown.
QString ForTerminal(QString text) {
    // Both orders of the pair collapse to one line feed, so a two-character line break prints as
    // one break and not as a break plus a shown carriage return.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return ControlsShown(text);
}

// One line typed on standard input, without its line feed; nothing at the end of the input or
// once an interrupt came. Ctrl-C may arrive just before the read begins, when it would no
// longer wake a blocking read, so the wait looks at the interrupt ten times a second. Read a
// byte at a time, so that no answer after this one is taken from the input.
std::optional<QString> ReadLine() {
    QByteArray line;
    for (;;) {
        if (Interrupted())
            return std::nullopt;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, 100);
        // A signal that cuts the wait short gives EINTR and is treated like a timeout; any other
        // poll error ends the read as if the input had ended.
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A read cut short by a signal is retried, and the bytes already in `line` are kept.
        if (got < 0 && errno == EINTR)
            continue;
        // A read of zero means end of input: typing "y" with no line feed and then closing the
        // input still returns "y", while an empty pending line returns nothing.
        if (got <= 0)
            return line.isEmpty() ? std::nullopt : std::optional(QString::fromLocal8Bit(line));
        // Bytes are decoded only once the whole line is in, so a multibyte character that arrived
        // over several reads stays whole.
        if (c == '\n')
            return QString::fromLocal8Bit(line);
        line += c;
    }
}

TProgressStyle StyleFor(const TReportOptions& reports) {
    if (reports.quiet)
        return TProgressStyle::Off;
    // Redrawn progress is used only when standard error is a terminal; when it is redirected, the
    // Lines style is used.
    return ::isatty(STDERR_FILENO) == 1 ? TProgressStyle::Redrawn : TProgressStyle::Lines;
}
} // namespace

// Whether standard input is a terminal is fixed here, and it decides for the whole object whether
// questions are read at all and whether files can be chosen.
TTerminalUserPort::TTerminalUserPort(bool assumeYes, const TReportOptions& reports, bool force)
    : assumeYes_(assumeYes), force_(force), interactive_(::isatty(STDIN_FILENO) == 1),
      quiet_(reports.quiet), progress_(StyleFor(reports)) {}

bool TTerminalUserPort::AutoYes(const QString& question, bool replacing) {
    // With --yes on a terminal this is false, so the user is asked. With --force and `replacing`,
    // the first call for a question Q returns true and records Q, and a second call for the same Q
    // returns false.
    const bool allowed = (replacing && force_) || (assumeYes_ && !interactive_);
    if (!allowed || autoYesGiven_.contains(question))
        return false;
    autoYesGiven_ << question;
    return true;
}

// The prompt is printed again after every unrecognised answer. Only the first letter of the
// trimmed, lower-cased line counts: with "yn", "Yes" gives 0, "  N " gives 1, and "x" or an empty
// line asks again.
int TTerminalUserPort::Ask(const QString& prompt, const QString& choices) {
    for (;;) {
        Print(stderr, prompt);
        const std::optional<QString> line = ReadLine();
        if (!line)
            return -1;
        const QString answer = line->trimmed().toLower();
        if (answer.size() >= 1 && choices.contains(answer[0]))
            return int(choices.indexOf(answer[0]));
    }
}

int TTerminalUserPort::MsgBox(const QString& text, const QString& caption, int flags, TAsk ask) {
    // Quiet keeps back the report of success ("Executed."), never a warning or an error.
    if (quiet_ && flags == MsgFlags::InformationOk)
        return MsgAnswer::Ok;
    // The text is printed before the buttons are looked at, so even a message with only an Ok
    // button shows before Ok returns.
    Print(stderr, ForTerminal(caption + QStringLiteral(": ") + text) + QLatin1Char('\n'));
    using namespace MsgAnswer;
    struct TButtons {
        QString prompt, letters;
        QList<int> answers;
    };
    TButtons buttons;
    switch (flags & MsgFlags::ButtonsMask) {
    case MsgFlags::ButtonsOk:
        return Ok;
    case MsgFlags::ButtonsOkCancel:
        buttons = {"[o]k, [c]ancel? ", "oc", {Ok, Cancel}};
        break;
    case MsgFlags::ButtonsAbortRetryIgnore:
        buttons = {"[a]bort, [r]etry, [i]gnore? ", "ari", {Abort, Retry, Ignore}};
        break;
    case MsgFlags::ButtonsYesNoCancel:
        buttons = {"[y]es, [n]o, [c]ancel? ", "ync", {Yes, No, Cancel}};
        break;
    case MsgFlags::ButtonsYesNo:
        buttons = {"[y]es, [n]o? ", "yn", {Yes, No}};
        break;
    case MsgFlags::ButtonsRetryCancel:
        buttons = {"[r]etry, [c]ancel? ", "rc", {Retry, Cancel}};
        break;
    default:
        // An unknown set of buttons is answered Cancel without asking.
        return Cancel;
    }
    // Only sets whose first answer is Yes (YesNo and YesNoCancel) get the extra answer. It is
    // inserted at position 1 in the prompt, the letters and the answers alike, so they stay
    // aligned: "yanc" maps to Yes, YesToAll, No, Cancel.
    if ((flags & MsgFlags::YesToAllButton) && buttons.answers.first() == Yes) {
        buttons.prompt.replace(QStringLiteral("[y]es, "), QStringLiteral("[y]es, [a]ll, "));
        buttons.letters.insert(1, QLatin1Char('a'));
        buttons.answers.insert(1, YesToAll);
    }
    const bool replacing = ask == TAsk::RemoveExisting || ask == TAsk::ReplaceSet;
    // The key joins caption and text with a NUL character, so two different pairs that read the
    // same when run together are still told apart.
    if ((replacing || ask == TAsk::Repair) && AutoYes(caption + QChar(0) + text, replacing))
        return Yes;
    if (!interactive_)
        return buttons.answers.contains(Cancel) ? Cancel : buttons.answers.last();
    const int index = Ask(buttons.prompt, buttons.letters);
    if (index < 0)
        return buttons.answers.contains(Cancel) ? Cancel : buttons.answers.last();
    // `index` always fits `answers`, since `letters` has one letter for each answer.
    return buttons.answers[index];
}

bool TTerminalUserPort::ChooseFile(QString& path, const QString& title, const QString&,
                                   const QString&, const QString&) {
    Print(stderr, ForTerminal(title + QStringLiteral(": ") + path) + QLatin1Char('\n'));
    if (!interactive_)
        return false;
    Print(stderr, QStringLiteral("Path of this file (empty to cancel): "));
    const std::optional<QString> line = ReadLine();
    if (!line)
        return false;
    const QString chosen = line->trimmed();
    if (chosen.isEmpty())
        return false;
    // A relative path is resolved against the process's current directory.
    path = QFileInfo(chosen).absoluteFilePath();
    return true;
}

std::unique_ptr<TProgressWindow> TTerminalUserPort::OpenProgress(const QString& caption,
                                                                 const QString&) {
    return progress_.OpenWindow(ForTerminal(caption));
}

int TTerminalUserPort::ConfirmDelete(const QString& path) {
    // The "delete" key is kept apart from the "replace" keys, so a Yes given earlier to replacing
    // a path does not confirm deleting it.
    if (AutoYes(QStringLiteral("delete") + QChar(0) + path, true))
        return MsgAnswer::Yes;
    if (!interactive_)
        return MsgAnswer::No;
    return Ask(QStringLiteral("Delete %1 permanently? [y]es, [n]o? ").arg(ForTerminal(path)),
               "yn") == 0
               ? MsgAnswer::Yes
               : MsgAnswer::No;
}

int TTerminalUserPort::ConfirmReplace(const QString& target, bool offerYesToAll) {
    if (AutoYes(QStringLiteral("replace") + QChar(0) + target, true))
        return MsgAnswer::Yes;
    if (!interactive_)
        return MsgAnswer::Cancel;
    using namespace MsgAnswer;
    const QList<int> answers =
        offerYesToAll ? QList<int>{Yes, YesToAll, No, Cancel} : QList<int>{Yes, No, Cancel};
    // The letters "yanc" and "ync" match the order of `answers`; an index of -1 at end of input
    // becomes Cancel.
    const int index =
        Ask(QStringLiteral("Replace %1? [y]es, %2[n]o, [c]ancel? ")
                .arg(ForTerminal(target), offerYesToAll ? QStringLiteral("[a]ll, ") : QString()),
            offerYesToAll ? QStringLiteral("yanc") : QStringLiteral("ync"));
    return index < 0 ? Cancel : answers[index];
}
