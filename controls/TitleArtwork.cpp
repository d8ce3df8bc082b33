#include "controls/TitleArtwork.h"

#include <QList>
#include <array>
#include <cstring>

namespace {
// Top to bottom: a light highlight, a darker body, a brighter lower half and a dark last row.
constexpr std::array<std::array<int, 3>, 27> kGradient = {{
    {66, 150, 255}, {41, 142, 255}, {0, 113, 255}, {0, 101, 239}, {0, 89, 231},  {0, 85, 231},
    {0, 81, 231},   {0, 80, 225},   {0, 73, 214},  {0, 73, 231},  {0, 77, 222},  {0, 73, 231},
    {0, 73, 231},   {0, 73, 231},   {0, 73, 231},  {0, 77, 231},  {0, 77, 231},  {0, 81, 239},
    {0, 81, 247},   {0, 85, 247},   {0, 89, 247},  {0, 92, 255},  {0, 101, 255}, {0, 101, 255},
    {0, 101, 255},  {0, 89, 255},   {0, 69, 222},
}};

QRgb Shade(int row, int darken) {
    const auto& c = kGradient[static_cast<size_t>(row)];
    return qRgb(qMax(0, c[0] - darken), qMax(0, c[1] - darken), qMax(0, c[2] - darken));
}
} // namespace

QImage LoadTitleBitmap(TTitleBitmap which) {
    // Drawn as a palette of each row's three shades (the ends darken towards the window's
    // outer edge) and turned into 24 bits whole, rather than pixel by pixel.
    constexpr int darkens[] = {0, 25, 60};
    const int width = which == TTitleBitmap::Middle ? 52 : 5;
    QImage image(width, 27, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int y = 0; y < 27; ++y)
        for (int darken : darkens)
            table.append(Shade(y, darken));
    image.setColorTable(table);
    for (int y = 0; y < 27; ++y) {
        uchar* line = image.scanLine(y);
        const auto shade = [y](int index) { return static_cast<uchar>(3 * y + index); };
        std::memset(line, shade(0), static_cast<size_t>(width));
        if (which == TTitleBitmap::Left) {
            line[0] = shade(2);
            line[1] = shade(1);
        } else if (which == TTitleBitmap::Right) {
            line[width - 1] = shade(2);
            line[width - 2] = shade(1);
        }
    }
    return image.convertToFormat(QImage::Format_RGB888);
}
