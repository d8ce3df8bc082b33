#pragma once

#include <QtGlobal>
#include <array>

// Piece sizes of the media presets, in the order of the main window's list: 3.5" and 5.25" HD
// disks, ZIP 100 MB, CD-ROM 650 MB and 700 MB. The list's entries 5..7 are the user's sizes.
constexpr std::array<qint64, 5> MediaPresetBytes = {1457664, 1213952, 104857600, 681574400,
                                                    734003200};
