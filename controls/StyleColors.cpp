#include "controls/StyleColors.h"

#include "controls/TitleArtwork.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QWidget>
#include <cstring>

QColor ToQColor(TColor color) {
    if ((color & 0xFF000000) == SystemColorFlag) {
        // The classic indexes of the colours the controls use, taken from the palette.
        const QPalette palette = QApplication::palette();
        switch (color & 0xFF) {
        case 5:
            return palette.color(QPalette::Base); // window
        case 8:
            return palette.color(QPalette::Text); // window text
        case 13:
            return palette.color(QPalette::Highlight); // highlight
        case 14:
            return palette.color(QPalette::HighlightedText); // highlight text
        case 15:
            return palette.color(QPalette::Button); // button face
        case 16:
            return palette.color(QPalette::Mid); // button shadow
        case 17:
            return palette.color(QPalette::Disabled, QPalette::Text); // grey text
        case 18:
            return palette.color(QPalette::ButtonText); // button text
        case 20:
            return palette.color(QPalette::Light); // button highlight
        case 21:
            return palette.color(QPalette::Shadow); // dark shadow
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor FromQColor(const QColor& color) {
    return RgbColor(color.red(), color.green(), color.blue());
}

namespace {
QRgb MapPixel(QRgb pixel, int scheme) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (scheme) {
    case XPFC1:
        return qRgb(r, g, b);
    case XPFC2:
        return qRgb(0, 0, b);
    case XPFC3:
        return qRgb(g, 0, b);
    case XPFC4:
        return qRgb(0, 0, g);
    case XPFC5:
        return qRgb(0, g, g);
    case XPFC6:
        return qRgb(0, g, 0);
    case XPFC7:
        return qRgb(g, g, 0);
    case XPFC8:
        return qRgb(g, 0, g);
    case XPFC9:
        return qRgb(g, 0, 0);
    case XPFC10:
        return qRgb(0, b, b);
    case XPFC11:
        return qRgb(g, b, 0);
    case XPFC12:
        return qRgb(b, b, 0);
    case XPFC13:
        return qRgb(b, g, 0);
    case XPFC14:
        return qRgb(b, 0, g);
    case XPFC15:
        return qRgb(b, 0, 0);
    case XPFC16:
        return qRgb(b, 0, b);
    default:
        return pixel;
    }
}

std::optional<bool> gThemesActive;

// The arguments the process was started with. QApplication takes "-style" out of the list
// that QCoreApplication::arguments() reports, so the kernel's copy is read; the list Qt reports
// serves where /proc is not mounted.
QStringList StartArguments() {
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return QCoreApplication::arguments();
    QStringList arguments;
    for (const QByteArray& argument : commandLine.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast(); // after the terminating zero
    return arguments.isEmpty() ? QCoreApplication::arguments() : arguments;
}

bool StyleRequestedByUser() {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return true;
    const QStringList arguments = StartArguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Qt takes a bare "-style" only with a name after it.
        const bool bare =
            argument == QLatin1String("-style") || argument == QLatin1String("--style");
        if ((bare && i + 1 < arguments.size()) || argument.startsWith(QLatin1String("-style=")) ||
            argument.startsWith(QLatin1String("--style=")))
            return true;
    }
    return false;
}
} // namespace

TColor RecolorBitmap(QImage& bitmap, int scheme) {
    TColor centre = 0xFF0000;
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return centre;
    const int cx = bitmap.width() / 2, cy = bitmap.height() / 2;
    if (scheme >= XPFC1 && scheme <= XPFC16) {
        // The artwork has a few dozen colours: recolouring its palette is a lookup per colour,
        // not per pixel. An image with more colours than a palette holds goes row by row.
        const QImage::Format format = bitmap.format();
        QImage indexed = format == QImage::Format_Indexed8
                             ? bitmap
                             : bitmap.convertToFormat(QImage::Format_Indexed8);
        if (format == QImage::Format_Indexed8 || indexed.convertToFormat(format) == bitmap) {
            QList<QRgb> table = indexed.colorTable();
            for (QRgb& colour : table)
                colour = MapPixel(colour, scheme);
            indexed.setColorTable(table);
            bitmap = format == QImage::Format_Indexed8 ? indexed : indexed.convertToFormat(format);
        } else {
            QImage rows = bitmap.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < rows.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(rows.scanLine(y));
                for (int x = 0; x < rows.width(); ++x)
                    line[x] = MapPixel(line[x], scheme);
            }
            bitmap = rows.convertToFormat(format);
        }
    }
    const QRgb pixel = bitmap.pixel(cx, cy);
    centre = RgbColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
    return centre;
}

void FlipBitmapVertical(QImage& bitmap) {
    bitmap.mirror(false, true);
}

std::optional<QRegion> RegionFromBitmap(const QImage& bitmap, TColor leaveOut) {
    const QRgb skip = qRgb(RedOf(leaveOut), GreenOf(leaveOut), BlueOf(leaveOut)) & 0xFFFFFF;
    const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
    // Rows with the same runs make one band, and the bands go to the region in one call:
    // uniting run by run rebuilt the region for every run, a good part of the window's start.
    QList<QRect> rects;
    QList<QPair<int, int>> runs, bandRuns;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [x0, x1] : bandRuns)
            rects.append(QRect(x0, bandTop, x1 - x0, bottom - bandTop));
    };
    const auto rowBytes = size_t(pixels.width()) * sizeof(QRgb);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // Most of a frame's rows repeat the one above; those add nothing to look at.
        if (y > 0 && std::memcmp(line, pixels.constScanLine(y - 1), rowBytes) == 0)
            continue;
        runs.clear();
        int start = -1;
        for (int x = 0; x < pixels.width(); ++x) {
            const bool kept = (line[x] & 0xFFFFFF) != skip;
            if (kept && start < 0) {
                start = x;
            } else if (!kept && start >= 0) {
                runs.append({start, x});
                start = -1;
            }
        }
        if (start >= 0)
            runs.append({start, int(pixels.width())});
        if (runs != bandRuns) {
            closeBand(y);
            bandRuns = runs;
            bandTop = y;
        }
    }
    closeBand(pixels.height());
    if (rects.isEmpty())
        return std::nullopt;
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

TColor StyleSampleColor(int scheme) {
    QImage middle = LoadTitleBitmap(TTitleBitmap::Middle);
    return RecolorBitmap(middle, scheme);
}

TColor AdjustColor(TColor color, int amount) {
    return RgbColor(qBound(0, RedOf(color) + amount, 255), qBound(0, GreenOf(color) + amount, 255),
                    qBound(0, BlueOf(color) + amount, 255));
}

bool ThemesActive() {
    if (!gThemesActive)
        gThemesActive = StyleRequestedByUser();
    return *gThemesActive;
}

void SetThemesActive(bool active) {
    gThemesActive = active;
}

void PaintParentBackground(QWidget* control, QPainter& painter) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // render() puts the top-left of the source region at the target offset.
    const QRegion under = QRegion(control->geometry()) & parent->rect();
    if (under.isEmpty())
        return;
    painter.save();
    parent->render(&painter, under.boundingRect().topLeft() - control->pos(), under,
                   QWidget::DrawWindowBackground);
    painter.restore();
}

void PaintUnderlyingControls(QWidget* control, QPainter& painter) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    PaintParentBackground(control, painter);
    for (QObject* child : parent->children()) {
        if (child == control)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || !sibling->isVisible() || sibling->isWindow() ||
            !sibling->geometry().intersects(control->geometry()))
            continue;
        painter.save();
        const QRect overlap = sibling->geometry() & control->geometry();
        sibling->render(&painter, overlap.topLeft() - control->pos(),
                        QRegion(overlap.translated(-sibling->pos())),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.restore();
    }
}
