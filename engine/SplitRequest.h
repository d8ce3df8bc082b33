#pragma once

// What both front ends ask of the engine before and for an operation.

#include "engine/OperationRequest.h"
#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// "moviepart1avi/" for the source ".../movie.part1.avi": the folder a split with the new-folder
// option adds; empty without a source.
QString NewDirectoryName(const QString& sourcePath);

// The folder an operation writes into, as the main window shows it: for a split to drive A:
// `driveA`, else the folder the user chose, else the source's folder; a split with `newDir` adds
// NewDirectoryName. Empty when there is neither a choice nor a source.
QString OperationDestination(bool split, const QString& sourcePath, const QString& chosenDir,
                             bool newDir, bool toA, const QString& driveA);

// What keeps a split from starting, in the order the checks are made.
enum class TSplitStartProblem {
    None,
    TooManyPieces,    // more than 999: "Max. 999 split-files possible!"
    NoPieceSize,      // a piece size of 0: "Min. 1 Byte."
    NoSizeForCount,   // a count asked for that no piece size gives
    NoMediumInDriveA, // drive A: is only a folder with no medium mounted on it
};
TSplitStartProblem SplitStartProblem(qint64 pieceCount, qint64 pieceSize, bool toA,
                                     const QString& driveA);

// "Max. 999 split-files possible! At least 308 KiB a piece.": the refusal of too many pieces
// for a file of `fileSize` bytes, naming the smallest piece size that fits.
QString TooManyPiecesText(qint64 fileSize);

// Tells the user about a problem SplitStartProblem found; true when there is none.
bool ShowSplitStartProblem(TUserPort& port, TSplitStartProblem problem,
                           const TSplitRequest& request);

// The start check of both front ends: counts the pieces from the source's size as it is now
// (or, for a request by count, works out the piece size into `request`) and tells the user what
// keeps the split from starting. True when it may start.
bool CheckSplitStart(TUserPort& port, TSplitRequest& request);

// Runs the split (SplitFile) or the join (JoinFiles, in a destination folder that is made when
// missing) the request describes.
TOutcome RunSplit(TUserPort& port, const TSplitRequest& request);
TOutcome RunJoin(TUserPort& port, const TJoinRequest& request);
