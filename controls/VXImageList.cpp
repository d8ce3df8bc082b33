/*
 * Holds a list of equally sized images, each stored as ARGB32 with alpha 0 on masked pixels. The
 * property setters store their value and then either reload the chosen strip, clear the list, or
 * only emit Change when the value affects drawing alone. LoadResourceImages reads the strip and,
 * with DisabledImages, greys every non-fuchsia pixel. It then hands each whole row of the list's
 * height to CutStrip, which slices it into images of the list's width. GetBitmap and Draw both
 * read width_, height_, bkColor_ and images_. GetBitmap flattens one image onto a background; Draw
 * tints a copy for the focus and selected styles before painting it.
 */
#include "controls/VXImageList.h"

#include "base/process/AppError.h"
#include "controls/ResourceArtwork.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

// Example: (30, 60, 90) at brightness 40 has a mean of 60, which gives grey 100. (250, 250, 250)
// would reach 290 and is held at 240.
TColor GrayedColor(TColor color, int brightness) {
    brightness = qMin(brightness, 100);
    const int grey =
        qBound(0, (RedOf(color) + GreenOf(color) + BlueOf(color)) / 3 + brightness, 240);
    // Our bitmaps are 24-bit, so the nearest colour they can show is the grey itself.
    return RgbColor(grey, grey, grey);
}

QString ImageResourcePath(int id) {
    return QStringLiteral(":/images/ImageStrip%1.bmp").arg(id);
}

TVXImageList::TVXImageList(QObject* owner) : QObject(owner) {}

TVXImageList::~TVXImageList() = default;

// resourceID_ is stored before loading, so when the load throws, the new id stays set and the list
// is left empty.
void TVXImageList::SetResourceID(int id) {
    if (id == resourceID_)
        return;
    resourceID_ = id;
    LoadResourceImages(id);
}

// With resourceID_ 0, LoadResourceImages returns at once, so the flag is only stored and the
// current images keep their look.
void TVXImageList::SetDisabledImages(bool disabled) {
    if (disabled == disabledImages_)
        return;
    disabledImages_ = disabled;
    LoadResourceImages(resourceID_);
}

// Sizes below 1 are ignored, so CutStrip's column loop always advances and the row count in
// LoadResourceImages never divides by zero.
void TVXImageList::SetWidth(int width) {
    if (width < 1 || width == width_)
        return;
    width_ = width;
    ReloadOrClear();
}

void TVXImageList::SetHeight(int height) {
    if (height < 1 || height == height_)
        return;
    height_ = height;
    ReloadOrClear();
}

// Without a strip to reload, images of the old size cannot stay in the list, so they are dropped.
void TVXImageList::ReloadOrClear() {
    if (resourceID_ != 0)
        LoadResourceImages(resourceID_);
    else
        Clear();
}

// The colour and style setters only affect drawing, so they leave images_ alone and just notify.
void TVXImageList::SetBkColor(TColor color) {
    if (color == bkColor_)
        return;
    bkColor_ = color;
    emit Change();
}

void TVXImageList::SetBlendColor(TColor color) {
    if (color == blendColor_)
        return;
    blendColor_ = color;
    emit Change();
}

void TVXImageList::SetDrawingStyle(TDrawingStyle style) {
    if (style == drawingStyle_)
        return;
    drawingStyle_ = style;
    emit Change();
}

void TVXImageList::Clear() {
    images_.clear();
    emit Change();
}

namespace {
// Cuts one row of a strip into images of `width`, masking `maskColor`.
QList<QImage> CutStrip(const QImage& strip, int width, int height, TColor maskColor) {
    // Pixels are compared on RGB alone, with the alpha byte masked off on both sides.
    const QRgb mask = qRgb(RedOf(maskColor), GreenOf(maskColor), BlueOf(maskColor));
    // RGB32 makes every scan line an array of QRgb, which the pointer reads below rely on.
    const QImage source = strip.convertToFormat(QImage::Format_RGB32);
    QList<QImage> images;
    // Line by line: a call per pixel made the strips a noticeable part of the window's start.
    for (int left = 0; left + width <= source.width(); left += width) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Lines below the strip's height read as the mask colour, so they come out fully
            // transparent.
            const auto* in = y < source.height()
                                 ? reinterpret_cast<const QRgb*>(source.constScanLine(y)) + left
                                 : nullptr; // a short strip
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = in ? in[x] : mask;
                // A masked pixel keeps its RGB with alpha 0; every other pixel is forced opaque.
                out[x] = (pixel & 0xFFFFFF) == (mask & 0xFFFFFF) ? (pixel & 0x00FFFFFF)
                                                                 : (pixel | 0xFF000000);
            }
        }
        images.append(image);
    }
    return images;
}
} // namespace

int TVXImageList::AddMasked(const QImage& strip, TColor maskColor) {
    const QList<QImage> cut = CutStrip(strip, width_, height_, maskColor);
    // No image fits when the strip is narrower than the list's width; the list is then unchanged
    // and no Change is emitted.
    if (cut.isEmpty())
        return -1;
    // Example: with 5 images already in the list and 3 cut from the strip, this returns 5 and the
    // new images sit at indices 5 to 7.
    const int first = Count();
    images_.append(cut);
    emit Change();
    return first;
}

void TVXImageList::LoadResourceImages(int id) {
    if (id == 0)
        return;
    // The list is emptied before reading, so a missing strip leaves it empty. Watchers are told of
    // that before the exception leaves.
    images_.clear();
    QImage source = ReadArtwork(ImageResourcePath(id), "BMP");
    if (source.isNull()) {
        emit Change();
        throw EAppError(QStringLiteral("Resource %1 not found").arg(id));
    }
    source = source.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels carry alpha 0xFF, as qRgb does, so a whole-value comparison matches fuchsia.
    const QRgb fuchsia = qRgb(255, 0, 255);
    if (disabledImages_)
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const QRgb pixel = line[x];
                // Fuchsia stays untouched so that CutStrip still masks it after greying.
                if (pixel == fuchsia)
                    continue;
                const TColor grey =
                    GrayedColor(RgbColor(qRed(pixel), qGreen(pixel), qBlue(pixel)), 40);
                line[x] = qRgb(RedOf(grey), GreenOf(grey), BlueOf(grey));
            }
        }
    // Whole rows only: a last row shorter than the image height is dropped.
    const int rows = source.height() / height_;
    // Example: a strip 40 high with height 16 gives rows at 0 and 16; the last 8 lines are
    // dropped. Each copy is exactly height_ tall, so CutStrip never pads it.
    for (int row = 0; row < rows; ++row)
        images_.append(CutStrip(source.copy(0, row * height_, source.width(), height_), width_,
                                height_, FuchsiaColor));
    emit Change();
}

QImage TVXImageList::Image(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return images_[index];
}

bool TVXImageList::GetBitmap(int index, QImage& bitmap) const {
    if (index < 0 || index >= Count())
        return false;
    // A 24-bit image has no alpha, so the fill colour shows wherever the stored image has alpha 0.
    QImage result(width_, height_, QImage::Format_RGB888);
    result.fill(ToQColor(bkColor_ == NoColor ? FuchsiaColor : bkColor_));
    QPainter painter(&result);
    painter.drawImage(0, 0, images_[index]);
    painter.end();
    // `bitmap` is assigned only here, on success.
    bitmap = result;
    return true;
}

void TVXImageList::Draw(QPainter& painter, int x, int y, int index) const {
    if (index < 0 || index >= Count())
        return;
    // Tinting works on this copy, so the stored image keeps its colours.
    QImage image = images_[index];
    double blend = 0.0;
    if (drawingStyle_ == TDrawingStyle::dsFocus)
        blend = 0.25;
    else if (drawingStyle_ == TDrawingStyle::dsSelected)
        blend = 0.5;
    if (blend > 0.0) {
        const QColor tint = blendColor_ == NoColor
                                ? QApplication::palette().color(QPalette::Highlight)
                                : ToQColor(blendColor_);
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px) {
                const QRgb pixel = image.pixel(px, py);
                // Masked pixels are skipped, so the tint never makes them visible.
                if (qAlpha(pixel) == 0)
                    continue;
                auto mixed = [&](int from, int to) {
                    // Rounds to the nearest value: red 0 blended 0.25 towards 255 gives 63.75 +
                    // 0.5, which is 64.
                    return static_cast<int>(from + (to - from) * blend + 0.5);
                };
                image.setPixel(px, py,
                               qRgb(mixed(qRed(pixel), tint.red()),
                                    mixed(qGreen(pixel), tint.green()),
                                    mixed(qBlue(pixel), tint.blue())));
            }
    }
    // The image is drawn after the fill, so its alpha-0 pixels show the background colour.
    if (drawingStyle_ != TDrawingStyle::dsTransparent && bkColor_ != NoColor)
        painter.fillRect(x, y, width_, height_, ToQColor(bkColor_));
    painter.drawImage(x, y, image);
}
