#pragma once

#include "engine/set/PieceSet.h"

#include <QString>
#include <optional>

struct TFileError;

// Most pieces a set may claim. A split makes at most 999; the rest is room for sets of other
// programs, and a bound on what a hostile file can make a reader walk through.
constexpr qint32 MaxSetPieces = 9999;

enum class TSetKind {
    Descriptor, // our own: a .qvx descriptor beside BASE.1__, BASE.2__, ...
    Numbered,   // a plain numbered set of other programs: NAME.001, NAME.002, ... (or from
                // NAME.000), perhaps with a NAME.crc that records the name, size and CRC-32
};

// A set of pieces to rebuild one file from, however the set describes itself.
struct TJoinSet {
    TSetKind kind = TSetKind::Descriptor;
    QString path;       // the file the set was opened by
    QString folder;     // where its pieces are, ending with "/"
    QString stem;       // the name its files share: the base name, or NAME of NAME.001
    QString outputName; // the name of the rebuilt file, a plain name
    qint32 pieceCount = 0;
    std::optional<quint32> checksum;      // CRC-32 of the whole file
    std::optional<qint64> size;           // the whole file's size, when the set records it
    TFillChar fillChar = DefaultFillChar; // descriptor sets: pads piece numbers
    qint32 firstNumber = 1;               // numbered sets: the number of the first piece
    int digits = 3;                       // numbered sets: the width numbers are padded to
    QString crcPath;                      // numbered sets: the .crc file read, if any
};

// The path of piece `number` (1 to pieceCount).
QString PiecePath(const TJoinSet& set, qint32 number);
// Where a list of the pieces' SHA-256 digests goes: the stem with ".sha256".
QString HashListPath(const TJoinSet& set);

// Reads the set that `path` opens: a plain numbered set when its name ends in ".crc" or in a
// dot and three or more digits, otherwise a descriptor. Fails with "Invalid File: " and the
// path for a malformed file, for one that claims more than MaxSetPieces pieces, and for one
// whose rebuilt file would take the name of a file of the set (a join into the set's folder
// would delete it first); with the system's reason when the file cannot be read.
bool ReadJoinSet(const QString& path, TJoinSet& set, TFileError& error);
