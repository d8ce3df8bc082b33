#include "app/GuiUserPort.h"

#include "app/ProgressForm.h"
#include "base/port/MessageFlags.h"
#include "controls/WindowMsgBox.h"
#include "i18n/Language.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// A file dialog filter for a name and pattern: "Tessaloom (*.qvx)".
QString DialogFilter(const QString& name, const QString& pattern) {
    return name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// The Qt progress window behind the engine's interface. The window outlives the copy for a
// moment, so the next copy of the same operation shows in it.
class TGuiProgress : public TProgressWindow {
public:
    explicit TGuiProgress(TProgressForm* form) : form_(form) {}
    ~TGuiProgress() override { Close(); }
    TProgressAnswer SetPercent(int percent, const QString& percentText) override {
        if (form_)
            form_->SetPercent(percent, percentText);
        return !closed_ && form_ && form_->IsAlive() ? TProgressAnswer::GoOn
                                                     : TProgressAnswer::Stop;
    }
    void SetOperation(qint32 piece, qint32 pieces, qint64 done, qint64 total) override {
        if (form_)
            form_->SetOperation(piece, pieces, done, total);
    }
    void Close() override {
        if (!closed_ && form_)
            form_->Release();
        closed_ = true;
    }

private:
    QPointer<TProgressForm> form_;
    bool closed_ = false;
};
} // namespace

QWidget* TGuiUserPort::Owner() const {
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    // A progress window goes away with its copy; the box must not go with it.
    if (!active || qobject_cast<TProgressForm*>(active))
        active = mainWindow_;
    return active;
}

int TGuiUserPort::MsgBox(const QString& text, const QString& caption, int flags, TAsk) {
    return ::MsgBox(Owner(), text, caption, flags);
}

bool TGuiUserPort::ChooseFile(QString& path, const QString& title, const QString& filterName,
                              const QString& filterPattern, const QString&) {
    const QString chosen =
        QFileDialog::getOpenFileName(Owner(), title, path, DialogFilter(filterName, filterPattern));
    if (chosen.isEmpty())
        return false;
    path = QFileInfo(chosen).absoluteFilePath();
    return true;
}

std::unique_ptr<TProgressWindow> TGuiUserPort::OpenProgress(const QString& caption,
                                                            const QString& abortText) {
    if (progressForm_ && progressForm_->isVisible() && !progressForm_->IsAlive()) {
        // Already on screen: the loop's next turn shows the new caption, with no turn of its
        // own for every piece.
        progressForm_->Reopen(caption);
    } else {
        delete progressForm_.data();
        progressForm_ = new TProgressForm(caption, abortText, mainWindow_.data());
        progressForm_->show();
        QCoreApplication::processEvents(); // shown at once, whenever the loop last turned
        sinceEvents_.start();
    }
    return std::make_unique<TGuiProgress>(progressForm_.data());
}

int TGuiUserPort::ConfirmDelete(const QString& path) {
    return ::MsgBox(Owner(),
                    LangText(StringId::DeletePermanently).arg(QFileInfo(path).fileName()) +
                        QStringLiteral("\n\n") + path,
                    LangText(StringId::DeleteFileCaption),
                    MsgFlags::QuestionYesNo) == MsgAnswer::Yes
               ? MsgAnswer::Yes
               : MsgAnswer::No;
}

int TGuiUserPort::ConfirmReplace(const QString& target, bool offerYesToAll) {
    return ::MsgBox(Owner(),
                    (LangText(StringId::FileNamedAlready) + QStringLiteral("\n\n") +
                     LangText(StringId::ReplaceIt))
                        .arg(QFileInfo(target).fileName()),
                    LangText(StringId::ReplaceFileCaption),
                    MsgFlags::WarningYesNoCancel | (offerYesToAll ? MsgFlags::YesToAllButton : 0));
}

void TGuiUserPort::AbortCopy() {
    if (progressForm_ && progressForm_->IsAlive())
        progressForm_->close();
}

void TGuiUserPort::ProcessMessages() {
    // The copy asks after every block, thousands of times a second. Twenty turns a second keep
    // Abort prompt and match the progress window's repaints; more cost the copy time.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventIntervalMs)
        return;
    QCoreApplication::processEvents();
    sinceEvents_.start();
}
