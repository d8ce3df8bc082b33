#pragma once

#include "base/port/UserPort.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class TProgressForm;

// The engine's user in the windows: message boxes and file dialogs owned by the active window
// (the main window when none is active), the progress window, and the event loop turned once
// per block.
class TGuiUserPort : public TUserPort {
public:
    explicit TGuiUserPort(QWidget* mainWindow) : mainWindow_(mainWindow) {}

    int MsgBox(const QString& text, const QString& caption, int flags,
               TAsk ask = TAsk::Nothing) override;
    bool ChooseFile(QString& path, const QString& title, const QString& filterName,
                    const QString& filterPattern, const QString& defaultExt) override;
    std::unique_ptr<TProgressWindow> OpenProgress(const QString& caption,
                                                  const QString& abortText) override;
    int ConfirmDelete(const QString& path) override;
    int ConfirmReplace(const QString& target, bool offerYesToAll = false) override;
    void ProcessMessages() override;

    // Closes the progress window as its Abort button does: the running copy stops.
    void AbortCopy();

    // The window that owns the program's dialogs now.
    QWidget* Owner() const;

private:
    static constexpr qint64 EventIntervalMs = 50;
    QPointer<QWidget> mainWindow_;
    QPointer<TProgressForm> progressForm_;
    QElapsedTimer sinceEvents_;
};
