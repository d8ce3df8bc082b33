/*
 * Wraps another user port so that questions about removing an existing file, and replace
 * confirmations, offer Yes to all. Once it is chosen, later such questions are answered Yes
 * without asking, except one identical to the last answered, which goes back to the user.
 */
#include "engine/copy/YesToAllPort.h"

#include "base/port/MessageFlags.h"

int TYesToAllPort::Remembered(int answer) {
    if (answer != MsgAnswer::YesToAll)
        return answer;
    yesToAll_ = true;
    return MsgAnswer::Yes;
}

bool TYesToAllPort::AnsweredForAll(const QString& question) {
    if (!yesToAll_ || question == lastAnswered_)
        return false;
    lastAnswered_ = question;
    return true;
}

int TYesToAllPort::MsgBox(const QString& text, const QString& caption, int flags, TAsk ask) {
    if (ask != TAsk::RemoveExisting)
        return user_.MsgBox(text, caption, flags, ask);
    // Caption and text joined by a NUL form the key, so an identical question coming straight back
    // is not answered again.
    if (AnsweredForAll(caption + QChar(0) + text))
        return MsgAnswer::Yes;
    return Remembered(user_.MsgBox(text, caption, flags | MsgFlags::YesToAllButton, ask));
}

int TYesToAllPort::ConfirmDelete(const QString& path) {
    // Asked right after the question about the same file, which Yes to all has answered.
    return yesToAll_ ? MsgAnswer::Yes : user_.ConfirmDelete(path);
}

int TYesToAllPort::ConfirmReplace(const QString& target, bool) {
    // The prefix keeps replace confirmations apart from message-box keys for the same path.
    if (AnsweredForAll(QStringLiteral("replace") + QChar(0) + target))
        return MsgAnswer::Yes;
    return Remembered(user_.ConfirmReplace(target, true));
}
