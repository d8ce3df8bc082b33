#pragma once

#include "engine/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TUserPort;

// The SHA-256 of each piece, in order, and of the whole file, computed as the split copied them.
struct TSplitDigests {
    const QList<QByteArray>& pieces;
    const QByteArray& whole;
};

// After a finished split, beside the set of the descriptor at `descriptorPath`: with `hashes`
// BASE.sha256, which lists them, with `script` BASE.sh, which rebuilds the file with cat. The
// pieces are opened and measured, not read again. An existing file of either name is offered for
// deletion first, as the descriptor is. Anything but Done has been told to the user.
TOutcome WriteSplitExtras(TUserPort& port, const QString& descriptorPath,
                          const TSplitDigests* hashes, bool script);
