#pragma once

#include "engine/OperationPace.h"

#include <QDialog>
#include <QElapsedTimer>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The window of one block copy: the copy's caption as title, an animation, the percentage,
// a bar of 0..100 and an Abort button. Abort, the close box and Escape close it; a closed or
// hidden window is dead, which the copy takes as the user's cancellation.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    // Placed 20 dialog units right of and below the owner's top-left corner.
    TProgressForm(const QString& caption, const QString& abortText, QWidget* owner);

    // Shows the copy's progress. The copy reports after every block; the window shows at most
    // one change per RepaintIntervalMs and the last one always, shortly after it came.
    void SetPercent(int percent, const QString& percentText);
    // The whole operation above the piece's bar: "Piece 32 of 288, 41 %, 12 s left".
    void SetOperation(qint32 piece, qint32 pieces, qint64 done, qint64 total);
    // The copy is done with the window: it goes after a moment, unless the next piece's copy
    // takes it over first (Reopen), so a split does not flash a new window for every piece.
    void Release();
    void Reopen(const QString& caption);
    bool IsAlive() const { return alive_ && isVisible(); }
    QPushButton* AbortButton() const { return abortBtn_; }
    static constexpr int RepaintIntervalMs = 50;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void NextFrame();
    void ShowPercent();

    QLabel* animation_;
    QLabel* percentLabel_;
    QLabel* operationLabel_;
    QProgressBar* bar_;
    QPushButton* abortBtn_;
    QTimer* timer_;
    QTimer* hideTimer_;
    QTimer* pendingTimer_;
    QElapsedTimer sinceShown_;
    int percent_ = 0;
    QString percentText_;
    int frame_ = 0;
    // The operation's pace, measured from its first report in this window, and where it
    // stood at its last report.
    TOperationPace pace_;
    struct TOperation {
        qint32 piece, pieces;
        qint64 total;
    };
    std::optional<TOperation> operation_;
    bool alive_ = true;
};
