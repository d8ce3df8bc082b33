#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the modal dialogs a window opens, as a person at the screen would: each message box
// is recorded as "caption|text" and answered with the next scripted button text (the default
// button when the script is empty). `onProgress` sees every progress window while it shows.
class TDialogAnswerer : public QObject {
    Q_OBJECT
public:
    TDialogAnswerer();

    // Queues a button to press, by its text without "&" ("Yes", "Cancel", "OK").
    TDialogAnswerer& Then(const QString& buttonText);

    QStringList messages;
    QStringList script;
    std::function<void(QWidget* progress)> onProgress;
    // Runs for any other modal dialog (a file or colour dialog, the options dialog).
    std::function<void(QWidget* dialog)> onDialog;

private:
    void Poll();
    QTimer timer_;
};
