#pragma once

#include <QtGlobal>
#include <array>

// The main window's media list, entry by entry: 3.5" and 5.25" HD disks, ZIP 100 MB, CD-ROM
// 650 MB and 700 MB, the user's own sizes User1..User3 (0 here), then today's media: the
// largest file FAT32 holds, DVD, DVD dual layer, BD-25 and an e-mail attachment. The newer
// ones come after the user's sizes so that a stored entry number keeps its meaning.
constexpr int MediaEntryCount = 13;
constexpr int FirstUserMediaEntry = 5;
constexpr int UserMediaEntryCount = 3;
constexpr int FirstNewerMediaEntry = 8;

constexpr bool IsUserMediaEntry(int entry) {
    return entry >= FirstUserMediaEntry && entry < FirstUserMediaEntry + UserMediaEntryCount;
}

// Disc makers count in powers of 1000, and so does the e-mail size: 20000000 bytes stays under
// a 20 MB limit whichever way the mail server counts.
constexpr std::array<qint64, MediaEntryCount> MediaPresetBytes = {
    1457664, 1213952,      104857600,    681574400,    734003200,     0,       0,
    0,       4294967295LL, 4700000000LL, 8500000000LL, 25000000000LL, 20000000};
