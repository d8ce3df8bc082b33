#pragma once

#include <QString>
#include <optional>

// The arithmetic behind the main window, free of widgets.

// A byte count as a short text: "999 Bytes", "0.98 Kb", "1.39 Mb", "4.38 Gb". Computed in
// 32-bit floating point, two decimals with "." in every language, no digit grouping.
QString FormatByteSize(qint64 bytes);

// The value of a size field: a non-negative decimal 64-bit integer, else nothing.
std::optional<qint64> ParseByteCount(const QString& text);

// The piece count the window shows for a file of `fileSize` bytes and the size field's text:
// the pieces of that size, "0" when the text gives no size.
QString PieceCountText(qint64 fileSize, const QString& pieceSizeText);

// The media list: entries 0..4 are presets, 5..7 the user's own sizes User1..User3.
constexpr int MediaEntryCount = 8;
constexpr int FirstUserMediaEntry = 5;
