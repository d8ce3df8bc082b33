#pragma once

#include "controls/NotifyEvent.h"

#include <QImage>
#include <QLabel>
#include <functional>

class QMouseEvent;
class QTimer;
class TVXImageList;

// A mouse button going down or up on a control, with the control as sender.
using TMouseEvent = std::function<void(QObject* sender, QMouseEvent* event)>;

// An image control that shows one image of an image list (Images, ImageIndex) as a 24-bit
// picture and can step through the list on a timer (Play), forwards or, with PlayBack,
// backwards, wrapping at both ends. With Transparent the colour of the picture's bottom-left
// pixel is see-through, which is how the title bar's caption buttons show the bar around
// their fuchsia corners.
class TVxImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool Play READ Play WRITE SetPlay)
    Q_PROPERTY(bool PlayBack READ PlayBack WRITE SetPlayBack)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TVxImage(QWidget* owner = nullptr);
    ~TVxImage() override;

    // Called by the form builder once the properties are set, else at the first show: the
    // picture becomes 24-bit.
    void Loaded();

    // Not owned; the control lets go of a list that is destroyed. Setting a list sizes the
    // control to the list's images (its position stays).
    TVXImageList* Images() const { return images_; }
    void SetImages(TVXImageList* images);
    // -1 (the default) shows nothing, as does any index outside the list.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);

    // Whether the animation timer runs. Setting it, either way, rewinds to image 0.
    bool Play() const;
    void SetPlay(bool play);
    bool PlayBack() const { return playBack_; }
    void SetPlayBack(bool back) { playBack_ = back; }
    // Milliseconds per animation step; 200 by default.
    int Interval() const { return interval_; }
    void SetInterval(int interval);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    // The picture shown: 24-bit, null when the control shows nothing.
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

    // Puts image ImageIndex of the list into the picture, or empties it.
    void ShowCurrentImage();
    // ImageIndex 0 and show it.
    void Rewind();
    // One animation step: StepBack with PlayBack, else StepForward.
    void Advance();
    void StepForward();
    void StepBack();

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    // The left button went down and came up again over the control.
    TNotifyEvent OnClick;

protected:
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // With the focus, Space and Return click it as the left button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ImageListChanged();
    void ImageListDestroyed();
    void UpdatePixmap();

    int interval_ = 200;
    bool playBack_ = false;
    int imageIndex_ = -1;
    bool transparent_ = false;
    bool loaded_ = false;
    bool leftPressed_ = false;
    TVXImageList* images_ = nullptr;
    QMetaObject::Connection changeLink_;
    QMetaObject::Connection destroyedLink_;
    QTimer* timer_;
    QImage picture_;
};
