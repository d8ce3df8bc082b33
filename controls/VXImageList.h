#pragma once

#include "controls/StyleColors.h"

#include <QImage>
#include <QList>
#include <QObject>

class QPainter;

// Fuchsia marks the transparent pixels of every image strip.
constexpr TColor FuchsiaColor = 0xFF00FF;

// The grey in which a disabled image shows `color`: the mean of its channels lifted by
// `brightness` (at most 100), capped at 240 so that it never turns white.
TColor GrayedColor(TColor color, int brightness);

// The compiled-in image strip of resource number `id` (":/images/ImageStrip<id>.bmp").
QString ImageResourcePath(int id);

// A list of equally sized images that fills itself from one image strip chosen by number
// (ResourceID): the strip is cut into rows of the list's height and each row into images of
// its width, left to right. Fuchsia pixels are masked out. With DisabledImages the images are
// loaded in grey. Watchers connect to Change, which the list emits whenever its images or
// their size change.
class TVXImageList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ResourceID READ ResourceID WRITE SetResourceID)
    Q_PROPERTY(bool DisabledImages READ DisabledImages WRITE SetDisabledImages)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(uint BkColor READ BkColor WRITE SetBkColor)
    Q_PROPERTY(uint BlendColor READ BlendColor WRITE SetBlendColor)

public:
    // How Draw treats masked pixels and whether it tints the image: Normal fills the masked
    // pixels with BkColor (leaves them see-through when BkColor is NoColor), Transparent always
    // leaves them see-through, Focus and Selected also blend the image 25 % and 50 % towards
    // BlendColor (the palette's highlight when that is NoColor).
    enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

    explicit TVXImageList(QObject* owner = nullptr);
    ~TVXImageList() override;

    // 0 means none. A change loads the strip; a missing strip raises EAppError and leaves the
    // list empty.
    int ResourceID() const { return resourceID_; }
    void SetResourceID(int id);
    bool DisabledImages() const { return disabledImages_; }
    void SetDisabledImages(bool disabled);

    // The image size, 16 x 16 by default. The images of a list all have it, so a change drops
    // them; a list that loads itself from a strip reloads it at the new size.
    int Width() const { return width_; }
    void SetWidth(int width);
    int Height() const { return height_; }
    void SetHeight(int height);

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor color);
    TColor BlendColor() const { return blendColor_; }
    void SetBlendColor(TColor color);
    TDrawingStyle DrawingStyle() const { return drawingStyle_; }
    void SetDrawingStyle(TDrawingStyle style);

    int Count() const { return static_cast<int>(images_.size()); }
    void Clear();
    // Cuts `strip` (the list's height, any width) into images of the list's width, left to
    // right, a partial image at the right end dropped; pixels of `maskColor` are masked.
    // Returns the index of the first image added, -1 when none fits.
    int AddMasked(const QImage& strip, TColor maskColor);

    // Empties the list and fills it from strip number `id`; nothing for 0.
    void LoadResourceImages(int id);

    // Image `index` as a 24-bit bitmap of the list's size, its masked pixels in BkColor, or in
    // fuchsia when the list has no background colour, so that a control which keys out its
    // bottom-left pixel's colour sees through them either way. False (and `bitmap` untouched)
    // for an index out of range.
    bool GetBitmap(int index, QImage& bitmap) const;
    // Image `index` with its masked pixels fully transparent; null out of range.
    QImage Image(int index) const;
    // Paints image `index` with its top-left corner at (x, y) in the drawing style.
    void Draw(QPainter& painter, int x, int y, int index) const;

signals:
    void Change();

private:
    void ReloadOrClear();

    int resourceID_ = 0;
    bool disabledImages_ = false;
    int width_ = 16;
    int height_ = 16;
    TColor bkColor_ = NoColor;
    TColor blendColor_ = NoColor;
    TDrawingStyle drawingStyle_ = TDrawingStyle::dsNormal;
    QList<QImage> images_; // ARGB32, alpha 0 where masked
};
