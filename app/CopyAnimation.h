#pragma once

#include <QImage>
#include <QList>

// The progress window's animation: a sheet flying from one folder into another, 20 frames of
// 272 x 60 pixels on a transparent background, shown 100 milliseconds each.
constexpr int CopyAnimationFrameCount = 20;
constexpr int CopyAnimationFrameMs = 100;
const QList<QImage>& CopyAnimationFrames();
