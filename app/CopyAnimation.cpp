/*
 * Draws the progress window's animation frames with QPainter and keeps each one in a static cache
 * once drawn. CopyAnimationFrame draws a frame through DrawFrame the first time it is asked for.
 * DrawFrame paints both folders open, then the sheet at a place and tilt set by the frame's share
 * of the cycle. DrawSheet wraps its transform in save and restore, so the folders and later frames
 * are drawn untransformed.
 */
#include "app/CopyAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {
constexpr int Width = 272;
constexpr int Height = 60;

// Back, tab and body are drawn first. The front then covers them: a slanted flap when open, a
// lower rounded panel when closed.
void DrawFolder(QPainter& painter, const QRectF& box, bool open) {
    const QColor back(222, 170, 50), front(250, 204, 90), edge(150, 105, 20);
    painter.setPen(QPen(edge, 1.2));
    QPainterPath tab;
    tab.moveTo(box.left(), box.top() + 6);
    tab.lineTo(box.left(), box.top());
    tab.lineTo(box.left() + box.width() * 0.38, box.top());
    tab.lineTo(box.left() + box.width() * 0.46, box.top() + 6);
    tab.closeSubpath();
    painter.setBrush(back);
    painter.drawPath(tab);
    painter.drawRoundedRect(box.adjusted(0, 5, 0, 0), 2, 2);
    painter.setBrush(front);
    if (open) {
        QPolygonF flap;
        flap << QPointF(box.left() + 5, box.top() + 14) << QPointF(box.right() + 3, box.top() + 14)
             << QPointF(box.right() - 2, box.bottom()) << QPointF(box.left(), box.bottom());
        painter.drawPolygon(flap);
    } else {
        painter.drawRoundedRect(box.adjusted(0, 11, 0, 0), 2, 2);
    }
}

void DrawSheet(QPainter& painter, const QPointF& centre, double angle) {
    // Translating to the centre and rotating there turns the sheet about its own middle. Restore
    // undoes both for the caller.
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    const QRectF sheet(-9, -12, 18, 24);
    painter.setPen(QPen(QColor(90, 110, 140), 1));
    painter.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - 5, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 5);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    painter.drawPath(page);
    painter.setPen(QPen(QColor(120, 150, 200), 1));
    for (int line = 0; line < 4; ++line) {
        const double y = sheet.top() + 7 + line * 4;
        painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    }
    painter.restore();
}

QImage DrawFrame(int index) {
    QImage frame(Width, Height, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF from(14, 16, 46, 38), to(Width - 60, 16, 46, 38);
    DrawFolder(painter, from, true);
    DrawFolder(painter, to, true);
    // The sheet rises out of the left folder and lands in the right one on a flat arc.
    const double t = double(index) / CopyAnimationFrameCount;
    const double x = from.center().x() + t * (to.center().x() - from.center().x());
    const double y = 30 - 22 * std::sin(t * 3.14159265358979);
    DrawSheet(painter, QPointF(x, y), -20 + 40 * t);
    return frame;
}
} // namespace

const QImage& CopyAnimationFrame(int index) {
    // Null images mark frames not drawn yet; at() throws std::out_of_range for an index outside 0
    // to 19.
    static std::array<QImage, CopyAnimationFrameCount> frames;
    QImage& frame = frames.at(size_t(index));
    if (frame.isNull())
        frame = DrawFrame(index);
    return frame;
}
