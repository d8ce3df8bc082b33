#pragma once

// Steps of a join.

#include "engine/Outcome.h"
#include "engine/set/HashList.h"
#include "engine/set/JoinSet.h"

#include <QString>

class TUserPort;
class TWorkFile;
struct TCopyRun;

// The set read for a join (a descriptor, or a plain numbered set); false after showing the
// error.
bool ReadJoinDescriptor(TUserPort& port, const QString& descriptorPath, TJoinSet& set);

// Refuses, before anything is touched, a target that is one of the set's own files (the
// descriptor, a piece, its hash list or script, by whatever path): replacing it would destroy
// what the join is made from or checked by. False after telling the user.
bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const QString& target);
// The same for a stream opened as `output` (standard output sent to a file of the set).
bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const TWorkFile& output);

// Appends pieces 1..pieceCount from the set's folder to `output` through `run` (its checksum
// folds them). With entries in `hashList`, each piece's bytes are hashed as they are written
// and a piece that differs from its entry ends the join as ChecksumMismatch, named.
TOutcome AppendPieces(TUserPort& port, TWorkFile& output, const TJoinSet& set,
                      const THashList& hashList, TCopyRun& run);

// Warns when the joined bytes do not match the stored checksum. Returns false when the join
// ends here, without the completion message.
bool ChecksumAccepted(TUserPort& port, const TJoinSet& set, std::uint32_t crcRegister);
