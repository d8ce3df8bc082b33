#pragma once

// Steps that the direct join shares with its temporary-directory variant.

#include "engine/JoinSet.h"

#include <QString>
#include <cstdint>

class TUserPort;
class TWorkFile;

// The set read for a join (a descriptor, or a plain numbered set); false after showing the
// error.
bool ReadJoinDescriptor(TUserPort& port, const QString& descriptorPath, TJoinSet& set);

// Refuses, before anything is touched, a target that is one of the set's own files (the
// descriptor, a piece, its hash list or script, by whatever path): replacing it would destroy
// what the join is made from or checked by. False after telling the user.
bool CheckJoinTarget(TUserPort& port, const TJoinSet& set, const QString& target);

// Appends pieces 1..pieceCount from the set's folder to `output`, folding them into
// `crcRegister` when `compare`. False when the join stopped.
bool AppendPieces(TUserPort& port, TWorkFile& output, const TJoinSet& set, bool compare,
                  std::uint32_t& crcRegister);

// Warns when the joined bytes do not match the stored checksum. Returns false when the join
// ends here, without the completion message.
bool ChecksumAccepted(TUserPort& port, const TJoinSet& set, std::uint32_t crcRegister);
