#pragma once

#include "engine/Outcome.h"
#include "engine/set/PieceSet.h"

#include <QStringList>

class TUserPort;

// The names of the files in `dir` (ending with "/") that belong to an earlier set of `set`'s
// base name and that a split into `pieces` pieces would replace or leave describing other
// pieces: its pieces 1..pieces, its batch file, hash list, shell script and recovery files, and
// its descriptor last. Folders do not count. Pieces past the new count stay: the new
// descriptor does not name them.
QStringList EarlierSetFiles(const QString& dir, const PieceSetDescriptor& set, qint32 pieces);

// Before a split writes anything: when files of an earlier set are in `dir`, asks once for all
// of them, naming how many and where. Yes deletes them, the descriptor first, so that however
// the split ends no old descriptor or hash list describes new pieces; a file that changed since
// the question is left to the question that comes when it is in the way. No keeps everything
// as it was and returns Cancelled after "Canceled by user!". A delete that fails stops the
// split, named, as Failed.
TOutcome ReplaceEarlierSet(TUserPort& port, const QString& dir, const PieceSetDescriptor& set,
                           qint32 pieces);
