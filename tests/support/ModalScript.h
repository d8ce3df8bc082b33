#pragma once

// Answers the modal dialogs that code under test opens, the way a user would: a timer looks at
// the active modal window while the code waits in that window's own event loop, and gives it
// to the next step of the script. Header-only, so each test program builds it in.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class TModalScript {
public:
    // A step acts on a modal window and says whether it took it; a window it does not take
    // (another kind of dialog, or one that is not ready) is offered again on the next tick.
    using TStep = std::function<bool(QWidget*)>;

    TModalScript() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    TModalScript& Then(TStep step) {
        steps_.append(std::move(step));
        return *this;
    }
    // Windows the script lets be (a progress dialog that the code closes itself).
    void SetIgnored(std::function<bool(QWidget*)> ignored) { ignored_ = std::move(ignored); }
    // Every modal window a step took, by class name, in order.
    const QStringList& Seen() const { return seen_; }
    // Modal windows that came when no step was left; each was closed with Escape's answer.
    const QStringList& Unexpected() const { return unexpected_; }
    // Texts and captions of the message boxes a step took.
    const QStringList& Messages() const { return messages_; }
    const QStringList& Captions() const { return captions_; }
    qsizetype Pending() const { return steps_.size(); }

    // Presses `button` in the next message box, keeping its text.
    static TStep Answer(QMessageBox::StandardButton button) {
        return [button](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->button(button))
                return false;
            box->button(button)->click();
            return true;
        };
    }

private:
    void Tick() {
        if (last_ && !last_->isVisible())
            last_ = nullptr; // a dialog that is kept and shown again counts anew
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || window == last_ || (ignored_ && ignored_(window)))
            return;
        if (steps_.isEmpty()) {
            unexpected_ << QString::fromLatin1(window->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            last_ = window;
            return;
        }
        // Read before the step acts: pressing a button may end the window.
        const QString kind = QString::fromLatin1(window->metaObject()->className());
        auto* box = qobject_cast<QMessageBox*>(window);
        const QString text = box ? box->text() : QString();
        if (steps_.first()(window)) {
            seen_ << kind;
            if (box) {
                messages_ << text;
                captions_ << window->windowTitle();
            }
            steps_.removeFirst();
            last_ = window;
        }
    }

    QTimer timer_;
    QList<TStep> steps_;
    QPointer<QWidget> last_;
    QStringList seen_;
    QStringList messages_;
    QStringList captions_;
    QStringList unexpected_;
    std::function<bool(QWidget*)> ignored_;
};
