#pragma once

#include <QString>
#include <optional>

// The arithmetic behind the main window, free of widgets.

// A byte count as a short text: "999 Bytes", "0.98 Kb", "1.39 Mb", "4.38 Gb". Computed in
// 32-bit floating point, two decimals with "." in every language, no digit grouping.
QString FormatByteSize(qint64 bytes);

// The size field's hint: the size as FormatByteSize shows it, led by the byte count when the
// field holds units ("52428800 Bytes = 50.00 Mb").
QString SizeFieldHint(const QString& sizeText);

// The piece count the window shows for a file of `fileSize` bytes and the size field's text:
// the pieces of that size, "0" when the text gives no size.
QString PieceCountText(qint64 fileSize, const QString& pieceSizeText);
