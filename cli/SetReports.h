#pragma once

#include "engine/SetCheck.h"

#include <QString>

struct TJoinSet;

// What `info` and `verify` print on standard output: lines of text, or with `json` one JSON
// document (the fields are listed in the README). Each returns the exit status.

// The set's fields and which pieces are there: Done when all are.
int ReportInfo(const TJoinSet& set, bool json);

// A line for each piece, the checksums, and one line of verdict: Done for a whole set,
// BadChecksum when only a checksum failed, Stopped otherwise.
int ReportVerify(const TJoinSet& set, const TSetCheck& check, bool json);

// A set that could not be read: the error on standard error under the error caption, and with
// `json` a document that says so on standard output. Returns Stopped.
int ReportUnreadableSet(const QString& path, const QString& error, bool json);
