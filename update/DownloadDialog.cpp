/*
 * Builds the application-modal progress window, laid out in units derived from its font. The
 * animation cuts one artwork strip into 16 frames, and a 70 ms timer steps through them,
 * repainting only the picture's area. Cancel, Escape and the close box all run done, which clears
 * open_ and stops the timer but keeps the object. CloseDialog does the same and then deletes the
 * dialog.
 */
#include "update/DownloadDialog.h"

#include "controls/ResourceArtwork.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int FrameCount = 16;
constexpr int FrameInterval = 70; // milliseconds

// The first widget up the parent chain lends its top-level window as the dialog's parent; without
// one the active window is used, which may be null.
QWidget* OwnerWindow(QObject* component) {
    for (QObject* object = component; object; object = object->parent())
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->window();
    return QApplication::activeWindow();
}

// Lays controls out in dialog units, which scale with the dialog's font: a quarter of the
// average character width across, an eighth of the character height down.
class TDialogUnits {
public:
    explicit TDialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const int alphabet = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // Half the average letter width, rounded up: a 312-pixel alphabet gives 312/26 = 12 and
        // baseX_ 6, so X(200) = 200*6/4 = 300 pixels.
        baseX_ = (alphabet / 26 + 1) / 2;
        baseY_ = metrics.height();
    }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }
    int X(int units) const { return units * baseX_ / 4; }
    int Y(int units) const { return units * baseY_ / 8; }

private:
    int baseX_;
    int baseY_;
};
} // namespace

QList<QImage> TDownloadDialog::AnimationFrames() {
    const QImage strip = ReadArtwork(QStringLiteral(":/images/DownloadAnimation.png"), "PNG");
    QList<QImage> frames;
    if (strip.isNull())
        return frames;
    // Integer division drops any columns past 16 equal frames; a missing image leaves the list
    // empty, which stops both painting and the timer's stepping.
    const int width = strip.width() / FrameCount;
    for (int i = 0; i < FrameCount; ++i)
        frames.append(strip.copy(i * width, 0, width, strip.height()));
    return frames;
}

TDownloadDialog::TDownloadDialog(const QString& title, const QString& text, QObject* component)
    : QDialog(OwnerWindow(component)), frames_(AnimationFrames()) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    const TDialogUnits units(font);
    setFixedSize(units.X(200), units.Y(94));

    animationRect_ = units.Rect(7, 0, 180, 25);
    text_ = new QLabel(text, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setGeometry(units.Rect(7, 48, 184, 10));
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setGeometry(units.Rect(7, 58, 184, 8));
    // A range of 0 to 0 shows the bar as busy until SetProgress learns a total.
    bar_->setRange(0, 0);
    // The desktop's own word for Cancel, in the user's language.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    cancel_->setDefault(true);
    buttons->setGeometry(units.Rect(130, 73, 60, 14));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    timer_ = new QTimer(this);
    timer_->setInterval(FrameInterval);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (frames_.isEmpty())
            return;
        // Wraps to frame 0 after the last one, and repaints only the animation's rectangle.
        frame_ = (frame_ + 1) % int(frames_.size());
        update(animationRect_);
    });
    timer_->start();
}

TDownloadDialog::~TDownloadDialog() = default;

void TDownloadDialog::SetProgress(qint64 received, qint64 total) {
    if (total <= 0) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in int: sizes beyond its range are shown in coarser steps.
    int shift = 0;
    // Halves the scale until the total fits in int: 5,000,000,000 bytes needs shift 2, giving a
    // range of 1,250,000,000, and 1,000,000,000 received shows as 250,000,000.
    while ((total >> shift) > 0x7FFFFFFF)
        ++shift;
    bar_->setRange(0, int(total >> shift));
    // Received is clamped to 0..total first, so an overshoot or a negative count cannot leave the
    // bar's range.
    bar_->setValue(int(qBound<qint64>(0, received, total) >> shift));
}

void TDownloadDialog::CloseDialog() {
    open_ = false;
    timer_->stop();
    hide();
    // The dialog deletes itself, so the caller must drop its pointer and touch nothing of it after
    // this call.
    delete this;
}

void TDownloadDialog::done(int result) {
    // Reached through reject by Cancel, Escape and the close box; the dialog is only closed here,
    // not destroyed.
    open_ = false;
    timer_->stop();
    QDialog::done(result);
}

void TDownloadDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (frames_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& picture = frames_[frame_];
    // Scales the frame to fit the animation rectangle while keeping its proportions, then centres
    // it there.
    const QSize size = picture.size().scaled(animationRect_.size(), Qt::KeepAspectRatio);
    const QRect target(animationRect_.center() - QPoint(size.width() / 2, size.height() / 2), size);
    painter.drawImage(target, picture);
}
