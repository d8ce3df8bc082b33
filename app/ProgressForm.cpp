#include "app/ProgressForm.h"

#include "app/CopyAnimation.h"
#include "app/FixedLayout.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
// Dialog units of the dialog's font: a quarter of the average character width across, an
// eighth of the character height down.
QPoint DialogUnits(const QWidget* widget, int x, int y) {
    const QFontMetrics metrics(widget->font());
    const int average = metrics.horizontalAdvance(QStringLiteral(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                        52;
    return {(x * average + 2) / 4, (y * metrics.height() + 4) / 8};
}
} // namespace

TProgressForm::TProgressForm(const QString& caption, const QString& abortText, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      animation_(new QLabel(this)), percentLabel_(new QLabel(this)),
      operationLabel_(new QLabel(this)), bar_(new QProgressBar(this)),
      abortBtn_(new QPushButton(abortText, this)), timer_(new QTimer(this)),
      hideTimer_(new QTimer(this)), pendingTimer_(new QTimer(this)),
      percentText_(QStringLiteral("0%")) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(caption);
    setModal(false);
    const QPoint size = DialogUnits(this, 250, 84);
    // One line more than the piece's window for the whole operation.
    setFixedSize(qMax(size.x(), 290), qMax(size.y(), 110) + 28);
    const int margin = DialogUnits(this, 7, 0).x();
    const int inner = width() - 2 * margin;

    animation_->setGeometry(margin, 4, inner, 60);
    animation_->setAlignment(Qt::AlignCenter);
    animation_->setPixmap(QPixmap::fromImage(CopyAnimationFrame(0)));

    const int buttonWidth = qMax(DialogUnits(this, 48, 0).x(), abortBtn_->sizeHint().width());
    const int barTop = height() - 34;
    operationLabel_->setGeometry(margin, barTop - 40, inner, 18);
    percentLabel_->setGeometry(margin, barTop - 22, inner, 18);
    percentLabel_->setText(percentText_);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setGeometry(margin, barTop, inner - buttonWidth - 8, 16);
    abortBtn_->setGeometry(width() - margin - buttonWidth, barTop - 5, buttonWidth, 26);
    abortBtn_->setDefault(true);
    connect(abortBtn_, &QPushButton::clicked, this, &QWidget::close);

    if (isRightToLeft())
        MirrorLayout(this);
    if (owner) {
        const QPoint offset = DialogUnits(this, 20, 20);
        move(owner->mapToGlobal(QPoint(0, 0)) + offset);
    }
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(250);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    pendingTimer_->setSingleShot(true);
    connect(pendingTimer_, &QTimer::timeout, this, &TProgressForm::ShowPercent);
    timer_->setInterval(CopyAnimationFrameMs);
    connect(timer_, &QTimer::timeout, this, &TProgressForm::NextFrame);
    timer_->start();
}

void TProgressForm::SetPercent(int percent, const QString& percentText) {
    percent_ = percent;
    percentText_ = percentText;
    if (pendingTimer_->isActive())
        return;
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : RepaintIntervalMs;
    if (since >= RepaintIntervalMs)
        ShowPercent();
    else
        pendingTimer_->start(int(RepaintIntervalMs - since));
}

void TProgressForm::ShowPercent() {
    pendingTimer_->stop();
    // Only real changes repaint.
    if (bar_->value() != percent_) {
        // QProgressBar::setValue repaints at once, which would hold the copy up for a paint
        // and a round trip to the display; the change paints with the window's next turn.
        bar_->setUpdatesEnabled(false);
        bar_->setValue(percent_);
        bar_->setUpdatesEnabled(true);
        sinceShown_.start();
    }
    if (percentLabel_->text() != percentText_) {
        percentLabel_->setText(percentText_);
        sinceShown_.start();
    }
    if (operation_) {
        const QString text = pace_.Text(operation_->piece, operation_->pieces, operation_->total);
        if (operationLabel_->text() != text) {
            operationLabel_->setText(text);
            sinceShown_.start();
        }
    }
}

void TProgressForm::SetOperation(qint32 piece, qint32 pieces, qint64 done, qint64 total) {
    pace_.Report(done);
    // Shown with the piece's percent, so the two lines and the bar tell of the same moment.
    operation_ = TOperation{piece, pieces, total};
}

void TProgressForm::Release() {
    ShowPercent(); // the copy's last word, 100 % as a rule, stays for the moment left
    alive_ = false;
    hideTimer_->start();
}

void TProgressForm::Reopen(const QString& caption) {
    hideTimer_->stop();
    setWindowTitle(caption);
    percent_ = 0;
    percentText_ = QStringLiteral("0%");
    ShowPercent();
    sinceShown_.invalidate(); // the new copy's first report shows at once
    alive_ = true;
    if (!timer_->isActive())
        timer_->start();
    show();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
    alive_ = false;
    timer_->stop();
    // Accepted as a plain window's close: QDialog's own would call reject(), which closes.
    event->accept();
}

void TProgressForm::reject() {
    close();
}

void TProgressForm::NextFrame() {
    // A change held back paints along with the frame, not in a repaint of its own.
    if (pendingTimer_->isActive())
        ShowPercent();
    frame_ = (frame_ + 1) % CopyAnimationFrameCount;
    animation_->setPixmap(QPixmap::fromImage(CopyAnimationFrame(frame_)));
}
