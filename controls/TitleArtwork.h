#pragma once

#include <QImage>

// The blue title-bar artwork, 27 pixels high, drawn by code: the left and right ends (5 pixels
// wide) and the middle (52 wide) that the bars stretch. Each call returns a fresh 24-bit copy.
enum class TTitleBitmap { Left, Middle, Right };

QImage LoadTitleBitmap(TTitleBitmap which);
