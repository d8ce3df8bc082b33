/*
 * Stands in for the user behind TUserPort in tests. Every question, file choice and confirmation
 * goes through NextAnswer, which takes the next TReply from the script, runs its hook and logs a
 * TEvent. Progress windows are TScriptedProgress objects that write into the port's own counters,
 * so a test can read the percents shown, how many windows are open and a single update count
 * shared by all windows, and can make a window answer Stop after a set number of updates.
 */
#include "tests/support/ScriptedUserPort.h"

#include "base/port/MessageFlags.h"

// Counts itself in the port's openProgressWindows from construction until its first Close. The
// destructor's Close keeps that count right when a caller drops the window without closing it.
class TScriptedProgress : public TProgressWindow {
public:
    explicit TScriptedProgress(TScriptedUserPort& port) : port_(port) {
        ++port_.openProgressWindows;
    }
    ~TScriptedProgress() override { Close(); }
    TProgressAnswer SetPercent(int percent, const QString& percentText) override {
        // The text must be the number followed by a percent sign, e.g. 42 with "42%". Any other
        // pair stops the whole test program.
        if (percentText != QString::number(percent) + QLatin1Char('%'))
            qFatal("percent text %s does not match %d", qPrintable(percentText), percent);
        port_.percents << percent;
        // updates_ is shared by every window of the port. With abortAfterUpdates 3, a second
        // window opened after two updates stops on its first update.
        const int updates = ++port_.updates_;
        if (port_.onProgress)
            port_.onProgress(updates);
        // Once alive_ is false it never turns true again, so every later update of this window
        // answers Stop.
        if (port_.abortAfterUpdates >= 0 && updates >= port_.abortAfterUpdates)
            alive_ = false;
        return alive_ ? TProgressAnswer::GoOn : TProgressAnswer::Stop;
    }
    void Close() override {
        // open_ lets Close run only once, so an explicit Close followed by the destructor lowers
        // the count by one.
        if (open_) {
            open_ = false;
            alive_ = false;
            --port_.openProgressWindows;
        }
    }

private:
    TScriptedUserPort& port_;
    bool alive_ = true;
    bool open_ = true;
};

TScriptedUserPort& TScriptedUserPort::Then(int answer, std::function<void()> before) {
    script.append({answer, QString(), std::move(before)});
    return *this;
}

TScriptedUserPort& TScriptedUserPort::ThenChoose(const QString& path) {
    // An empty path is queued as Cancel. ChooseFile then sees the empty chosen path and returns
    // false.
    script.append({path.isEmpty() ? MsgAnswer::Cancel : MsgAnswer::Ok, path, {}});
    return *this;
}

int TScriptedUserPort::NextAnswer(TKind kind, const QString& text, const QString& caption,
                                  int flags, QString* chosen, TAsk ask) {
    int answer = MsgAnswer::Cancel;
    // An exhausted script answers Cancel and counts it, and the event is still logged.
    if (script.isEmpty()) {
        ++unanswered;
    } else {
        TReply reply = script.takeFirst();
        // The hook runs before the answer is returned, so it can change state the caller reads
        // right after the dialog.
        if (reply.before)
            reply.before();
        answer = reply.answer;
        // A reply queued by Then carries an empty path, so it cancels a file dialog.
        if (chosen)
            *chosen = reply.chosenPath;
    }
    events.append({kind, text, caption, flags, answer, ask});
    return answer;
}

int TScriptedUserPort::MsgBox(const QString& text, const QString& caption, int flags, TAsk ask) {
    if ((flags & MsgFlags::ButtonsMask) == MsgFlags::ButtonsOk) {
        events.append({TKind::Message, text, caption, flags, MsgAnswer::Ok});
        return MsgAnswer::Ok;
    }
    return NextAnswer(TKind::Message, text, caption, flags, nullptr, ask);
}

bool TScriptedUserPort::ChooseFile(QString& path, const QString& title, const QString& filterName,
                                   const QString& filterPattern, const QString& defaultExt) {
    lastFilterName = filterName;
    lastFilterPattern = filterPattern;
    lastDefaultExt = defaultExt;
    lastChooseStart = path;
    QString chosen;
    // The starting path is logged as the event text and the title as its caption. Only the chosen
    // path decides the result; the answer code is ignored.
    NextAnswer(TKind::ChooseFile, path, title, 0, &chosen);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

std::unique_ptr<TProgressWindow> TScriptedUserPort::OpenProgress(const QString& caption,
                                                                 const QString& abortText) {
    (void)abortText;
    progressCaptions << caption;
    return std::make_unique<TScriptedProgress>(*this);
}

int TScriptedUserPort::ConfirmDelete(const QString& path) {
    return NextAnswer(TKind::ConfirmDelete, path, QString(), 0);
}

int TScriptedUserPort::ConfirmReplace(const QString& target, bool offerYesToAll) {
    return NextAnswer(TKind::ConfirmReplace, target, QString(),
                      offerYesToAll ? MsgFlags::YesToAllButton : 0);
}

void TScriptedUserPort::ProcessMessages() {
    ++processMessagesCalls;
    if (onProcessMessages)
        onProcessMessages(processMessagesCalls);
}

QStringList TScriptedUserPort::Messages() const {
    QStringList result;
    for (const TEvent& event : events)
        if (event.kind == TKind::Message)
            result << event.caption + QLatin1Char('|') + event.text + QLatin1Char('|') +
                          QString::number(event.flags);
    return result;
}

TScriptedUserPort::TEvent TScriptedUserPort::Last() const {
    // With no events this is a Message event with empty text and caption and answer 0.
    return events.isEmpty() ? TEvent{TKind::Message, {}, {}, 0, 0} : events.last();
}
