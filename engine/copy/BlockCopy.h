#pragma once

#include "base/files/FdIo.h"
#include "engine/Outcome.h"
#include "engine/checksum/Crc32.h"
#include "i18n/StringId.h"

#include "engine/copy/HashFollower.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class TUserPort;
class TWorkFile;

// The copy buffer in bytes for a BufferSize setting in KB, clamped to 4..1024 KB.
qint64 BufferBytesForSetting(qint32 kilobytes);

// "Split - File 3": the operation's word (string 121 or 122 without "&"), "File", the number.
QString CopyCaption(StringId operationWord, qint32 pieceNumber);
// The same up to the number ("Split - File "), for an operation to complete piece by piece.
QString CopyCaptionHead(StringId operationWord);

// What the copies of one operation share.
struct TCopyRun {
    qint64 bufferBytes = 100 * 1024;
    // What is computed from the bytes copied, in order, beside the copies (THashFollower):
    bool checksum = false;     // the CRC-32 of every byte, into `crc`
    bool pieceDigests = false; // each copy's own SHA-256, appended to `digests`
    bool wholeDigest = false;  // the SHA-256 of every byte, into `digest`
    // The values, once SettleHashes has returned Done.
    std::uint32_t crc = Crc32Preset;
    QList<QByteArray> digests;
    QByteArray digest;
    std::unique_ptr<THashFollower> follower; // started by the first copy that needs it
    TCopyWays ways; // what the filesystems allow and how fast, carried from piece to piece
    // The whole operation, for the progress window: the piece copied of how many (0: none
    // shown), and the operation's bytes copied before this piece of how many. A finished copy
    // adds its bytes to bytesBefore.
    qint32 piece = 0, pieces = 0;
    qint64 bytesBefore = 0, bytesTotal = 0;
    // A source or destination that is a stream (a pipe, standard input or output): never
    // positioned, and a failed write is not tried again, as its bytes pass only once. A stream
    // source is read until the stretch is full or the stream ends (`sourceEnded`); `ahead`
    // holds what was read beyond a full stretch to learn whether the stream goes on, and the
    // next copy writes it first.
    bool sourceStream = false, destinationStream = false;
    bool sourceEnded = false;
    QByteArray ahead;
    // The size of a source its caller has just opened and measured, so still at its start
    // (-1: none): the next copy from its start takes it instead of asking, and clears it.
    qint64 sourceFreshSize = -1;
};

// Copies the stretch [destinationStart, destinationEnd) of `destination` from `source` starting
// at `sourceStart`, step by step (TFdCopy: a buffer of run.bufferBytes, or in the kernel as much
// as ~25 ms allows), with a progress window titled `caption` that is updated and served after
// every step; the window's answer Stop cancels. Returns Cancelled or Failed after telling the
// user when the copy did not complete; a retry after a write error starts the stretch over with
// the checksum and digests as they were on entry. Both files stay open, positioned behind the
// last byte copied. The checksum and digests may still be folding when it returns Done; a copy
// that does not complete stops them. They follow the source, or the destination when the source
// is a stream. From a stream source a copy whose stretch is full reads on until the stream
// shows more bytes (into run.ahead) or its end. Writing to a stream whose reader has gone (a
// closed pipe) ends the copy as OutputClosed, without a message.
TOutcome BlockCopy(TUserPort& port, TWorkFile& source, TWorkFile& destination,
                   const QString& caption, qint64 sourceStart, qint64 destinationStart,
                   qint64 destinationEnd, TCopyRun& run);

// Before the first copy from a stream source: waits for its first bytes (into run.ahead) or its
// end (run.sourceEnded), with a progress window titled `caption` whose Abort ends the wait.
TOutcome LookAhead(TUserPort& port, TWorkFile& source, const QString& caption, TCopyRun& run);

// Waits until the checksum and digests of the run's copies are complete and puts them in the
// run. Failed, after telling the user, when the bytes could not be read again for them.
TOutcome SettleHashes(TUserPort& port, TCopyRun& run);
