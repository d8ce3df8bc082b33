#include "controls/TitleArtwork.h"

#include <array>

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
    const int width = which == TTitleBitmap::Middle ? 52 : 5;
    QImage image(width, 27, QImage::Format_RGB888);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < width; ++x) {
            // The ends darken towards the window's outer edge.
            int darken = 0;
            if (which == TTitleBitmap::Left)
                darken = x == 0 ? 60 : x == 1 ? 25 : 0;
            else if (which == TTitleBitmap::Right)
                darken = x == width - 1 ? 60 : x == width - 2 ? 25 : 0;
            image.setPixel(x, y, Shade(y, darken));
        }
    return image;
}
