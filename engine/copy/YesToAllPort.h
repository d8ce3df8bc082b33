#pragma once

#include "base/port/UserPort.h"

// The user of one operation that may meet several files in the way (a file another program
// put there while the operation ran, one on each disk of a split onto drive A:). Each question
// about one offers "Yes to all"; once it is given, the operation's later questions of that
// kind, the file operation's own delete and replace questions included, are answered Yes
// without asking, but never the same question twice in a row: one that comes straight back
// means the Yes did not help (a file that cannot be deleted), and the user decides again.
// Everything else passes through to `user`.
class TYesToAllPort : public TUserPort {
public:
    explicit TYesToAllPort(TUserPort& user) : user_(user) {}

    int MsgBox(const QString& text, const QString& caption, int flags,
               TAsk ask = TAsk::Nothing) override;
    bool ChooseFile(QString& path, const QString& title, const QString& filterName,
                    const QString& filterPattern, const QString& defaultExt) override {
        return user_.ChooseFile(path, title, filterName, filterPattern, defaultExt);
    }
    bool CanChooseFiles() const override { return user_.CanChooseFiles(); }
    std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                  const QString& abortText) override {
        return user_.OpenProgress(caption, abortText);
    }
    int ConfirmDelete(const QString& path) override;
    int ConfirmReplace(const QString& target, bool offerYesToAll = true) override;
    void ProcessMessages() override { user_.ProcessMessages(); }

private:
    // Yes for an answer of Yes to all, which it remembers.
    int Remembered(int answer);
    // Whether Yes to all answers `question` without asking.
    bool AnsweredForAll(const QString& question);

    TUserPort& user_;
    bool yesToAll_ = false;
    QString lastAnswered_;
};
