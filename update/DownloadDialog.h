#pragma once

#include <QDialog>
#include <QImage>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The download's progress window: a little animation of a page travelling from the web into
// a folder, a line of text, the bar and a Cancel button. Cancel, Escape and the close box all
// close it, which the download takes as the user's cancel. It is modal for the application
// while it is open, so nothing else in the program can start work under a running download.
class TDownloadDialog : public QDialog {
public:
    // Centred over the window of the nearest widget among `component` and its owners, else
    // over the active window.
    TDownloadDialog(const QString& title, const QString& text, QObject* component);
    ~TDownloadDialog() override;

    // Bytes received of `total`; a total of 0 or less shows the bar as busy.
    void SetProgress(qint64 received, qint64 total);
    bool IsOpen() const { return open_; }
    // Closes the dialog and destroys it.
    void CloseDialog();

    QLabel* TextLabel() const { return text_; }
    QProgressBar* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }
    int AnimationFrame() const { return frame_; }

    // The animation's pictures, in order (made by tools/make_artwork).
    static QList<QImage> AnimationFrames();

protected:
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer* timer_;
    QList<QImage> frames_;
    QRect animationRect_;
    int frame_ = 0;
    bool open_ = true;
};
