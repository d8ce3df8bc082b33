#pragma once

#include <QString>
#include <optional>

// Piece sizes as people type them, for the window's size field and the command line alike:
// "1457664", "100K", "50M", "1.5G", "650 MB", "2KiB". K, M and G are powers of 1024 with or
// without a trailing "B" or "iB", in either case; a fraction needs a unit and is rounded down
// to a whole byte.

enum class TByteSizeReading {
    Complete,   // a size
    Incomplete, // not a size yet, but typing on can make one ("", "1.", "650 ")
    Unreadable, // no typing on can make it a size
};
TByteSizeReading ReadByteSize(const QString& text);

// The size the text gives, or nothing when it gives none or more than 64 bits hold.
std::optional<qint64> ParseByteSize(const QString& text);

// A size no smaller than `bytes`, rounded up in the units the parser reads: "999 bytes",
// "308 KiB", "1.5 MiB", "4.4 GiB". What it names, typed back in, is always at least `bytes`.
QString ByteSizeAtLeast(qint64 bytes);
