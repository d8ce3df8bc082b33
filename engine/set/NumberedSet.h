#pragma once

#include <QString>

struct TFileError;
struct TJoinSet;

// Plain numbered sets as other splitters and archivers write them: NAME.001, NAME.002, ...
// (some start at NAME.000), the number padded with zeros to three or more digits, and perhaps a
// NAME.crc beside them of the kind some file managers write, with "filename=", "size=" and
// "crc32=" lines (the CRC-32 in hex).

// Whether `path` names such a set: a file ending in ".crc", or in a dot and three or more
// digits after a name.
bool IsNumberedSetPath(const QString& path);

// Fills `set` (whose path and folder are set) from the folder: the set starts at NAME.000 when
// there is one, else at NAME.001, and ends at the highest number present, so a piece missing
// in between is asked for by the join rather than ending the set early. With a NAME.crc the
// rebuilt file takes its name, size and CRC-32; a name there that is not a plain file name, a
// size or CRC that is not a number, or a .crc without any of the three fails as "Invalid File: "
// with the path of the .crc.
bool ReadNumberedSet(const QString& path, TJoinSet& set, TFileError& error);
