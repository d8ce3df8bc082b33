#pragma once

#include "i18n/StringId.h"

#include <QString>
#include <cstdint>

class TUserPort;
class TWorkFile;
struct TCopyPace;

// The copy buffer in bytes for a BufferSize setting in KB, clamped to 4..1024 KB.
qint64 BufferBytesForSetting(qint32 kilobytes);

// "Split - File 3": the operation's word (string 121 or 122 without "&"), "File", the number.
QString CopyCaption(StringId operationWord, qint32 pieceNumber);

// Copies the stretch [destinationStart, destinationEnd) of `destination` from `source` starting
// at `sourceStart`, step by step (TFdCopy: a buffer, or in the kernel as much as ~25 ms allows),
// with a progress window titled `caption` that is updated and served after every step. With
// `checksum` every byte copied is folded into `crcRegister`. Returns false after telling the user
// when the copy was cancelled or failed; a retry after a write error starts the stretch over with
// the register as it was on entry. Both files stay open, positioned behind the last byte copied.
// `pace` carries the kernel's speed from one piece of an operation to the next.
bool BlockCopy(TUserPort& port, TWorkFile& source, TWorkFile& destination, const QString& caption,
               qint64 sourceStart, qint64 destinationStart, qint64 destinationEnd, bool checksum,
               std::uint32_t& crcRegister, TCopyPace& pace);
