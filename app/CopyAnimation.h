#pragma once

#include <QImage>

// The progress window's animation: a sheet flying from one folder into another, 20 frames of
// 272 x 60 pixels on a transparent background, shown 100 milliseconds each.
constexpr int CopyAnimationFrameCount = 20;
constexpr int CopyAnimationFrameMs = 100;
// Frame `index` (0 to CopyAnimationFrameCount - 1), drawn the first time it is shown: the
// progress window opens on the first alone.
const QImage& CopyAnimationFrame(int index);
