/*
 * Shows one entry of a TVXImageList in a QLabel and steps through the list with a QTimer whose
 * timeout calls Advance. Every change of list, index or list content goes through
 * ShowCurrentImage, which fetches the bitmap (or a null image) and hands it to SetPicture.
 * UpdatePixmap then turns the picture into the label's pixmap, keying out one colour when
 * Transparent is on. The list is watched through two stored connections, one for changes and one
 * for destruction, and both are dropped when the list is replaced or the control is destroyed.
 * Press and release are paired so that OnClick fires only for a left button released inside the
 * control.
 */
#include "controls/VxImage.h"

#include "controls/KeyboardAccess.h"
#include "controls/VXImageList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

TVxImage::TVxImage(QWidget* owner) : QLabel(owner), timer_(new QTimer(this)) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TVxImage::Advance);
}

TVxImage::~TVxImage() {
    // Dropping the links stops a list that outlives the control from calling back into it.
    disconnect(changeLink_);
    disconnect(destroyedLink_);
}

void TVxImage::Loaded() {
    loaded_ = true;
    // Only a picture already set before the first show is converted here.
    if (!picture_.isNull() && picture_.format() != QImage::Format_RGB888)
        SetPicture(picture_.convertToFormat(QImage::Format_RGB888));
}

void TVxImage::SetImages(TVXImageList* images) {
    if (images == images_)
        return;
    // The old list's links are broken before the list is replaced, so its later changes or its
    // destruction no longer reach this control.
    disconnect(changeLink_);
    disconnect(destroyedLink_);
    images_ = images;
    if (images_) {
        changeLink_ = connect(images_, &TVXImageList::Change, this, &TVxImage::ImageListChanged);
        destroyedLink_ = connect(images_, &QObject::destroyed, this, &TVxImage::ImageListDestroyed);
        resize(images_->Width(), images_->Height());
    }
    ShowCurrentImage();
}

void TVxImage::ImageListChanged() {
    resize(images_->Width(), images_->Height());
    ShowCurrentImage();
}

void TVxImage::ImageListDestroyed() {
    images_ = nullptr;
    ShowCurrentImage();
}

void TVxImage::SetImageIndex(int index) {
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    ShowCurrentImage();
}

bool TVxImage::Play() const {
    return timer_->isActive();
}

void TVxImage::SetPlay(bool play) {
    // Because Rewind runs first, both starting and stopping show image 0, even when the timer is
    // already in the requested state.
    Rewind();
    if (play)
        timer_->start();
    else
        timer_->stop();
}

void TVxImage::SetInterval(int interval) {
    if (interval == interval_)
        return;
    interval_ = interval;
    // A negative interval is stored as given, but the timer runs with 0 and fires whenever the
    // event loop is idle.
    timer_->setInterval(qMax(0, interval));
}

void TVxImage::SetTransparent(bool transparent) {
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    UpdatePixmap();
}

void TVxImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    UpdatePixmap();
}

void TVxImage::UpdatePixmap() {
    if (picture_.isNull()) {
        clear();
        return;
    }
    if (!transparent_) {
        setPixmap(QPixmap::fromImage(picture_));
        return;
    }
    QImage keyed = picture_.convertToFormat(QImage::Format_ARGB32);
    // The key is the bottom-left pixel's RGB with the alpha bits cleared, so writing it back gives
    // matching pixels alpha 0. Example: a bottom-left 0xFFFF00FF gives key 0x00FF00FF, and every
    // pixel of that colour becomes fully transparent.
    const QRgb key = keyed.pixel(0, keyed.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if ((keyed.pixel(x, y) & 0xFFFFFF) == key)
                keyed.setPixel(x, y, key);
    setPixmap(QPixmap::fromImage(keyed));
}

void TVxImage::ShowCurrentImage() {
    QImage bitmap;
    // No list, an index out of range, or GetBitmap returning false each leave a null image, which
    // clears the label.
    if (!images_ || imageIndex_ < 0 || imageIndex_ >= images_->Count() ||
        !images_->GetBitmap(imageIndex_, bitmap))
        bitmap = QImage();
    SetPicture(bitmap);
}

void TVxImage::Rewind() {
    imageIndex_ = 0;
    ShowCurrentImage();
}

void TVxImage::Advance() {
    if (playBack_)
        StepBack();
    else
        StepForward();
}

void TVxImage::StepForward() {
    if (!images_)
        return;
    // The index wraps from the last image back to 0. With an empty list Count() - 1 is -1, so the
    // index becomes 0 and nothing is shown.
    if (++imageIndex_ > images_->Count() - 1)
        imageIndex_ = 0;
    ShowCurrentImage();
}

// Without a list there is nothing to step through, as for StepForward; counting further down
// would only leave an index that shows nothing once a list arrives.
void TVxImage::StepBack() {
    if (!images_)
        return;
    // The index wraps from 0 to the last image. With an empty list it becomes -1 and nothing is
    // shown.
    if (--imageIndex_ < 0)
        imageIndex_ = images_->Count() - 1;
    ShowCurrentImage();
}

void TVxImage::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // Loaded runs here only when the form builder has not already called it.
    if (!loaded_)
        Loaded();
}

void TVxImage::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    RaiseNotifyEvent(OnMouseEnter, this);
}

void TVxImage::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    RaiseNotifyEvent(OnMouseLeave, this);
}

void TVxImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    if (OnMouseDown)
        OnMouseDown(this, event);
    event->accept();
}

void TVxImage::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp)
        OnMouseUp(this, event);
    // OnMouseUp fires before OnClick. A click needs a left press seen by this control and a
    // release inside its rectangle, so dragging out and back in still clicks.
    if (event->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        if (rect().contains(event->position().toPoint()))
            RaiseNotifyEvent(OnClick, this);
    }
    event->accept();
}

void TVxImage::keyPressEvent(QKeyEvent* event) {
    // A key is consumed only when an OnClick handler is set and IsPressKey accepts it; any other
    // key goes on to QLabel.
    if (OnClick && IsPressKey(event)) {
        RaiseNotifyEvent(OnClick, this);
        return;
    }
    QLabel::keyPressEvent(event);
}
