#include "cli/TerminalUserPort.h"

#include "base/port/MessageFlags.h"
#include "base/text/Utf8Text.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

// The message's own line breaks as the terminal's, and every other control character, one in
// a name included, shown.
QString ForTerminal(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return ControlsShown(text);
}

void PrintErr(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QString HumanBytes(double bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    return QString::number(bytes, 'f', unit == 0 ? 0 : 1) + QLatin1Char(' ') +
           QLatin1String(units[unit]);
}

// One line on the terminal, redrawn at most ten times a second so that drawing never slows
// the copy.
class TTerminalProgress : public TProgressWindow {
public:
    TTerminalProgress(const QString& caption, bool draw)
        : caption_(ForTerminal(caption)), draw_(draw) {
        clock_.start();
    }
    ~TTerminalProgress() override { Close(); }

    TProgressAnswer SetPercent(int percent, const QString&) override {
        percent_ = percent;
        Draw(percent == 100);
        return open_ && gInterrupted == 0 ? TProgressAnswer::GoOn : TProgressAnswer::Stop;
    }
    void SetBytes(qint64 done, qint64 total) override {
        done_ = done;
        total_ = total;
    }
    void Close() override {
        if (!open_)
            return;
        open_ = false;
        if (drawn_)
            PrintErr(QStringLiteral("\r\033[K"));
    }

private:
    void Draw(bool force) {
        if (!draw_ || (!force && drawn_ && clock_.elapsed() - lastDraw_ < 100))
            return;
        lastDraw_ = clock_.elapsed();
        drawn_ = true;
        const double seconds = static_cast<double>(qMax<qint64>(clock_.elapsed(), 1)) / 1000.0;
        const int width = 24;
        const int filled = percent_ * width / 100;
        PrintErr(QStringLiteral("\r\033[K%1 [%2%3] %4% %5 / %6 %7/s")
                     .arg(caption_)
                     .arg(QString(filled, QLatin1Char('#')))
                     .arg(QString(width - filled, QLatin1Char('.')))
                     .arg(percent_, 3)
                     .arg(HumanBytes(double(done_)))
                     .arg(HumanBytes(double(total_)))
                     .arg(HumanBytes(double(done_) / seconds)));
    }

    QString caption_;
    bool draw_;
    bool open_ = true;
    bool drawn_ = false;
    int percent_ = 0;
    qint64 done_ = 0, total_ = 0, lastDraw_ = 0;
    QElapsedTimer clock_;
};
} // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SIGTERM (kill, a shutdown) and SIGHUP (the terminal went away) stop the copy as Ctrl-C
    // does, so the operation still removes what is its own.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

TTerminalUserPort::TTerminalUserPort(bool assumeYes, bool force)
    : assumeYes_(assumeYes), force_(force), interactive_(::isatty(STDIN_FILENO) == 1) {}

bool TTerminalUserPort::AutoYes(const QString& question, bool replacing) {
    const bool allowed = (replacing && force_) || (assumeYes_ && !interactive_);
    if (!allowed || autoYesGiven_.contains(question))
        return false;
    autoYesGiven_ << question;
    return true;
}

int TTerminalUserPort::Ask(const QString& prompt, const QString& choices) {
    for (;;) {
        PrintErr(prompt);
        std::string line;
        if (!std::getline(std::cin, line))
            return -1;
        const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
        if (answer.size() >= 1 && choices.contains(answer[0]))
            return int(choices.indexOf(answer[0]));
    }
}

int TTerminalUserPort::MsgBox(const QString& text, const QString& caption, int flags, TAsk ask) {
    PrintErr(ForTerminal(caption + QStringLiteral(": ") + text) + QLatin1Char('\n'));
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
        return Cancel;
    }
    if ((flags & MsgFlags::YesToAllButton) && buttons.answers.first() == Yes) {
        buttons.prompt.replace(QStringLiteral("[y]es, "), QStringLiteral("[y]es, [a]ll, "));
        buttons.letters.insert(1, QLatin1Char('a'));
        buttons.answers.insert(1, YesToAll);
    }
    const bool replacing = ask == TAsk::RemoveExisting || ask == TAsk::ReplaceSet;
    if ((replacing || ask == TAsk::Repair) && AutoYes(caption + QChar(0) + text, replacing))
        return Yes;
    if (!interactive_)
        return buttons.answers.contains(Cancel) ? Cancel : buttons.answers.last();
    const int index = Ask(buttons.prompt, buttons.letters);
    if (index < 0)
        return buttons.answers.contains(Cancel) ? Cancel : buttons.answers.last();
    return buttons.answers[index];
}

bool TTerminalUserPort::ChooseFile(QString& path, const QString& title, const QString&,
                                   const QString&, const QString&) {
    PrintErr(ForTerminal(title + QStringLiteral(": ") + path) + QLatin1Char('\n'));
    if (!interactive_)
        return false;
    PrintErr(QStringLiteral("Path of this file (empty to cancel): "));
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    const QString chosen = QString::fromLocal8Bit(line).trimmed();
    if (chosen.isEmpty())
        return false;
    path = QFileInfo(chosen).absoluteFilePath();
    return true;
}

std::unique_ptr<TProgressWindow> TTerminalUserPort::OpenProgress(const QString& caption,
                                                                 const QString&) {
    return std::make_unique<TTerminalProgress>(caption, ::isatty(STDERR_FILENO) == 1);
}

int TTerminalUserPort::ConfirmDelete(const QString& path) {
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
    const int index =
        Ask(QStringLiteral("Replace %1? [y]es, %2[n]o, [c]ancel? ")
                .arg(ForTerminal(target), offerYesToAll ? QStringLiteral("[a]ll, ") : QString()),
            offerYesToAll ? QStringLiteral("yanc") : QStringLiteral("ync"));
    return index < 0 ? Cancel : answers[index];
}
