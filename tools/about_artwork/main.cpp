// Draws two pictures of the update dialogs and writes them into resources/images:
//
//   AboutBanner.bmp        350 x 64, 256 colours: the about dialog's banner. A blue band with
//                          rows of the digits 0 and 1, the product's name in large metallic
//                          letters, and discs at its right end.
//   DownloadAnimation.png  16 frames of 270 x 44 side by side, transparent around the
//                          drawing: a page travelling from a globe into a folder.
//
// Run from the repository root (no display needed):
//     QT_QPA_PLATFORM=offscreen build/tools/about_artwork/tessaloom-about-artwork
// and commit the images together with any change to this file. The letters use the first
// bold sans-serif font the system offers (DejaVu Sans on Debian).

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int BannerWidth = 350;
constexpr int BannerHeight = 64;
constexpr int FrameCount = 16;
constexpr int FrameWidth = 270;
constexpr int FrameHeight = 44;

// 256 colours, as the banner always was: the most frequent colours of the picture (counted at
// 5 bits a channel), each pixel mapped to the nearest of them without dithering, so the
// gradients stay smooth instead of grainy.
QImage WithPalette(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xF8F8F8];
    QList<QPair<int, QRgb>> ranked;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ranked.append({it.value(), it.key()});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> palette;
    for (qsizetype i = 0; i < ranked.size() && i < 256; ++i)
        palette.append(0xFF000000 | ranked[i].second | 0x040404);
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

void DrawDigitRows(QPainter& painter) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(9);
    painter.setFont(font);
    QRandomGenerator digits(0x7e55a1u); // the same rows on every run
    for (int row = 0; row < 6; ++row) {
        QString line;
        for (int i = 0; i < 64; ++i)
            line += QLatin1Char(digits.bounded(2) ? '1' : '0');
        // Rows fade towards the bottom of the band.
        painter.setPen(QColor(120, 170, 255, 120 - row * 14));
        painter.drawText(QPointF(2 + (row % 2) * 3, 10 + row * 10), line);
    }
}

void DrawDisc(QPainter& painter, QPointF centre, qreal radius) {
    QRadialGradient face(centre, radius, centre - QPointF(radius / 3, radius / 3));
    face.setColorAt(0.0, QColor(250, 250, 255));
    face.setColorAt(0.55, QColor(190, 200, 220));
    face.setColorAt(1.0, QColor(120, 130, 160));
    painter.setPen(QPen(QColor(40, 50, 90), 1));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius, radius);
    // A play of colour across the surface, as on a pressed disc.
    QConicalGradient sheen(centre, 30);
    sheen.setColorAt(0.0, QColor(255, 120, 200, 70));
    sheen.setColorAt(0.25, QColor(120, 255, 200, 60));
    sheen.setColorAt(0.5, QColor(120, 160, 255, 70));
    sheen.setColorAt(0.75, QColor(255, 240, 120, 60));
    sheen.setColorAt(1.0, QColor(255, 120, 200, 70));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawEllipse(centre, radius * 0.92, radius * 0.92);
    // The clear hub around the centre hole.
    painter.setBrush(QColor(225, 230, 240, 200));
    painter.setPen(QPen(QColor(150, 160, 185), 1));
    painter.drawEllipse(centre, radius * 0.3, radius * 0.3);
    painter.setBrush(QColor(14, 50, 150));
    painter.drawEllipse(centre, radius * 0.1, radius * 0.1);
}

QImage Banner() {
    QImage image(BannerWidth, BannerHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient band(0, 0, 0, BannerHeight);
    band.setColorAt(0.0, QColor(8, 36, 110));
    band.setColorAt(0.5, QColor(22, 78, 196));
    band.setColorAt(1.0, QColor(6, 28, 92));
    painter.fillRect(image.rect(), band);
    DrawDigitRows(painter);

    // A fanned stack of discs, the front one whole.
    for (int disc = 0; disc < 3; ++disc)
        DrawDisc(painter, QPointF(296 + disc * 11, 38 - disc * 5), 23);

    QFont letters(QStringLiteral("DejaVu Sans"));
    letters.setPixelSize(40);
    letters.setBold(true);
    letters.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QPainterPath name;
    name.addText(QPointF(12, 47), letters, QStringLiteral("Tessaloom"));
    // A dark shadow below, then the letters in a brushed-steel gradient with a thin rim.
    painter.translate(2, 2);
    painter.fillPath(name, QColor(0, 0, 30, 170));
    painter.translate(-2, -2);
    QLinearGradient steel(0, 12, 0, 50);
    steel.setColorAt(0.0, QColor(255, 255, 255));
    steel.setColorAt(0.35, QColor(200, 208, 222));
    steel.setColorAt(0.5, QColor(120, 130, 150));
    steel.setColorAt(0.62, QColor(225, 230, 240));
    steel.setColorAt(1.0, QColor(150, 158, 175));
    painter.setPen(QPen(QColor(20, 30, 60), 1.2));
    painter.setBrush(steel);
    painter.drawPath(name);
    painter.end();
    return WithPalette(image);
}

void DrawGlobe(QPainter& painter, QPointF centre, qreal radius) {
    QRadialGradient sea(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    sea.setColorAt(0.0, QColor(150, 200, 255));
    sea.setColorAt(1.0, QColor(20, 70, 170));
    painter.setPen(QPen(QColor(10, 40, 110), 1.2));
    painter.setBrush(sea);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(230, 240, 255, 180), 1));
    for (qreal w : {0.35, 0.75})
        painter.drawEllipse(centre, radius * w, radius);
    painter.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
    for (qreal h : {-0.5, 0.5}) {
        const qreal half = radius * qSqrt(1 - h * h);
        painter.drawLine(centre + QPointF(-half, h * radius), centre + QPointF(half, h * radius));
    }
}

void DrawFolder(QPainter& painter, QRectF box) {
    painter.setPen(QPen(QColor(140, 100, 20), 1.2));
    QLinearGradient back(box.topLeft(), box.bottomLeft());
    back.setColorAt(0, QColor(250, 215, 110));
    back.setColorAt(1, QColor(220, 170, 50));
    QPainterPath folder;
    folder.moveTo(box.left(), box.top() + 4);
    folder.lineTo(box.left() + box.width() * 0.4, box.top() + 4);
    folder.lineTo(box.left() + box.width() * 0.48, box.top() + 8);
    folder.lineTo(box.right(), box.top() + 8);
    folder.lineTo(box.right(), box.bottom());
    folder.lineTo(box.left(), box.bottom());
    folder.closeSubpath();
    painter.setBrush(back);
    painter.drawPath(folder);
    QLinearGradient front(box.topLeft(), box.bottomLeft());
    front.setColorAt(0, QColor(255, 235, 150));
    front.setColorAt(1, QColor(240, 190, 70));
    painter.setBrush(front);
    painter.drawRect(QRectF(box.left(), box.top() + 14, box.width(), box.height() - 14));
}

void DrawPage(QPainter& painter, QPointF centre, qreal angle) {
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    const QRectF sheet(-7, -9, 14, 18);
    painter.setPen(QPen(QColor(90, 90, 110), 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(120, 140, 200), 1));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(-4, -5 + line * 3.5), QPointF(4, -5 + line * 3.5));
    painter.restore();
}

QImage Animation() {
    QImage strip(FrameWidth * FrameCount, FrameHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF from(40, 22);
    const QPointF to(228, 26);
    for (int frame = 0; frame < FrameCount; ++frame) {
        painter.save();
        painter.translate(frame * FrameWidth, 0);
        painter.setClipRect(0, 0, FrameWidth, FrameHeight);
        DrawGlobe(painter, from, 19);
        DrawFolder(painter, QRectF(208, 8, 44, 32));
        // The page rises out of the globe, arcs over and drops into the folder; dots mark
        // the way it came.
        const auto along = [&](qreal t) {
            return QPointF(from.x() + (to.x() - from.x()) * t,
                           from.y() - qSin(t * M_PI) * 11 + (to.y() - from.y()) * t);
        };
        const qreal t = (frame + 0.5) / FrameCount;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(60, 100, 200, 150));
        for (qreal dot = 0.08; dot < t - 0.04; dot += 0.08)
            painter.drawEllipse(along(dot), 1.5, 1.5);
        DrawPage(painter, along(t), -20 + 40 * t);
        painter.restore();
    }
    painter.end();
    return strip;
}

bool Save(const QImage& image, const char* path) {
    if (image.save(QString::fromLatin1(path)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool banner = Save(Banner(), "resources/images/AboutBanner.bmp");
    const bool animation = Save(Animation(), "resources/images/DownloadAnimation.png");
    return banner && animation ? 0 : 1;
}
