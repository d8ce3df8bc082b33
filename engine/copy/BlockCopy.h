#pragma once

#include "base/files/FdIo.h"
#include "engine/Outcome.h"
#include "engine/checksum/Crc32.h"
#include "i18n/StringId.h"

#include <QString>
#include <cstdint>

class TUserPort;
class TWorkFile;
class TSha256;

// The copy buffer in bytes for a BufferSize setting in KB, clamped to 4..1024 KB.
qint64 BufferBytesForSetting(qint32 kilobytes);

// "Split - File 3": the operation's word (string 121 or 122 without "&"), "File", the number.
QString CopyCaption(StringId operationWord, qint32 pieceNumber);

// What the copies of one operation share.
struct TCopyRun {
    qint64 bufferBytes = 100 * 1024;
    bool checksum = false; // fold every byte copied into `crc`, in order
    std::uint32_t crc = Crc32Preset;
    TSha256* pieceDigest = nullptr; // when set, each copy's bytes go into it as well
    TCopyWays ways; // what the filesystems allow and how fast, carried from piece to piece
    // The whole operation, for the progress window: the piece copied of how many (0: none
    // shown), and the operation's bytes copied before this piece of how many. A finished copy
    // adds its bytes to bytesBefore.
    qint32 piece = 0, pieces = 0;
    qint64 bytesBefore = 0, bytesTotal = 0;
};

// Copies the stretch [destinationStart, destinationEnd) of `destination` from `source` starting
// at `sourceStart`, step by step (TFdCopy: a buffer of run.bufferBytes, or in the kernel as much
// as ~25 ms allows), with a progress window titled `caption` that is updated and served after
// every step; the window's answer Stop cancels. Returns Cancelled or Failed after telling the
// user when the copy did not complete; a retry after a write error starts the stretch over with
// the checksum and digest as they were on entry. Both files stay open, positioned behind the
// last byte copied.
TOutcome BlockCopy(TUserPort& port, TWorkFile& source, TWorkFile& destination,
                   const QString& caption, qint64 sourceStart, qint64 destinationStart,
                   qint64 destinationEnd, TCopyRun& run);
