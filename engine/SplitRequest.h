#pragma once

#include "engine/Outcome.h"

#include <QString>
#include <optional>

class TUserPort;

// Everything a front end hands the engine for one split.
struct TSplitRequest {
    QString sourcePath;     // absolute path of the file to cut
    QString destinationDir; // where the set goes, ending with "/" (see SplitDestination)
    qint64 pieceSize = 0;
    bool checksum = false; // record the CRC-32 in the descriptor
    bool batch = false;    // also write the join batch file
};

// "moviepart1avi/" for the source ".../movie.part1.avi": the folder a split with the new-folder
// option adds; empty without a source.
QString NewDirectoryName(const QString& sourcePath);

// The folder an operation writes into, as the main window shows it: for a split to drive A:
// the drive-A folder, else the folder the user chose, else the source's folder; a split with
// `newDir` adds NewDirectoryName. Empty when there is neither a choice nor a source.
QString OperationDestination(bool split, const QString& sourcePath, const QString& chosenDir,
                             bool newDir, bool toA);

// What keeps a split from starting, in the order the checks are made.
enum class TSplitStartProblem {
    None,
    TooManyPieces,    // more than 999: "Max. 999 split-files possible!"
    NoPieceSize,      // a piece size of 0: "Min. 1 Byte."
    NoMediumInDriveA, // drive A: is only a folder with no medium mounted on it
};
TSplitStartProblem SplitStartProblem(qint64 pieceCount, qint64 pieceSize, bool toA);

// "Max. 999 split-files possible! At least 308 KiB a piece.": the refusal of too many pieces
// for a file of `fileSize` bytes, naming the smallest piece size that fits.
QString TooManyPiecesText(qint64 fileSize);

// Tells the user about SplitStartProblem's finding; true when the split may start. With the
// file's size known, the refusal of too many pieces names the size that fits.
bool CheckSplitStart(TUserPort& port, qint64 pieceCount, qint64 pieceSize, bool toA,
                     std::optional<qint64> fileSize = std::nullopt);

// Runs the split straight into its destination or through the temporary directory. Errors
// nobody handles (a descriptor that cannot be written) are raised as EAppError.
TOutcome RunSplit(TUserPort& port, const TSplitRequest& request, bool viaTemp);

// Rebuilds the file of the descriptor in `destinationDir` (ending with "/"; created when
// missing), directly or through the temporary directory.
TOutcome RunJoin(TUserPort& port, const QString& descriptorPath, const QString& destinationDir,
                 bool viaTemp);
