#pragma once

#include "base/port/UserPort.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A user who answers from a script and remembers everything said to them. Messages with only
// an OK button are answered OK without using the script; every other question, file choice
// and confirmation takes the next scripted reply. A question with no reply left is answered
// Cancel and counted in `unanswered`.
class TScriptedUserPort : public TUserPort {
public:
    enum class TKind { Message, ChooseFile, ConfirmDelete, ConfirmReplace };
    struct TEvent {
        TKind kind;
        QString text;    // message text, or the path asked about
        QString caption; // message caption, or the dialog title
        int flags = 0;   // a replace question's: YesToAllButton when it offers Yes to all
        int answer = 0;
        TAsk ask = TAsk::Nothing;
    };
    struct TReply {
        int answer = 0;
        QString chosenPath; // for file choices; empty cancels
        std::function<void()> before;
    };

    // Queues an answer code (Yes, No, Retry, ...); `before` runs just before it is given.
    TScriptedUserPort& Then(int answer, std::function<void()> before = {});
    // Queues a file choice; an empty path cancels the dialog.
    TScriptedUserPort& ThenChoose(const QString& path);

    int MsgBox(const QString& text, const QString& caption, int flags,
               TAsk ask = TAsk::Nothing) override;
    bool ChooseFile(QString& path, const QString& title, const QString& filterName,
                    const QString& filterPattern, const QString& defaultExt) override;
    std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                  const QString& abortText) override;
    int ConfirmDelete(const QString& path) override;
    int ConfirmReplace(const QString& target, bool offerYesToAll = false) override;
    void ProcessMessages() override;

    // "caption|text|flags" of every message, in order.
    QStringList Messages() const;
    // The last message, or an empty event.
    TEvent Last() const;

    QList<TEvent> events;
    QList<TReply> script;
    int unanswered = 0;
    // Progress windows: captions opened, percents shown, and when to "press Abort": after
    // this many percent updates in all (-1 never).
    QStringList progressCaptions;
    QList<int> percents;
    int abortAfterUpdates = -1;
    int openProgressWindows = 0;
    int processMessagesCalls = 0;
    // Runs at each update of a progress window with its number of updates so far.
    std::function<void(int)> onProgress;
    // Runs whenever pending events are processed, with the number of such calls so far.
    std::function<void(int)> onProcessMessages;
    // The file dialog's last filter, pattern and default extension.
    QString lastFilterName, lastFilterPattern, lastDefaultExt, lastChooseStart;

private:
    int NextAnswer(TKind kind, const QString& text, const QString& caption, int flags,
                   QString* chosen = nullptr, TAsk ask = TAsk::Nothing);
    int updates_ = 0;
    friend class TScriptedProgress;
};
