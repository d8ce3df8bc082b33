#pragma once

#include "engine/set/SetCheck.h"

#include <QString>

struct TJoinSet;
struct TPar2Verification;

// What `info` and `verify` print on standard output: lines of text, or with `json` one JSON
// document (the fields are listed in the README). Each returns the exit status.

// The set's fields and which pieces are there: Done when all are.
int ReportInfo(const TJoinSet& set, bool json);

// A line for each piece, the checksums, and one line of verdict: Done for a whole set,
// BadChecksum when only a checksum failed, Stopped otherwise. With `recovery` (the set's
// recovery files were checked) a line or JSON object saying whether and how it can be repaired.
int ReportVerify(const TJoinSet& set, const TSetCheck& check, bool json,
                 const TPar2Verification* recovery = nullptr);

// A set that could not be read: the error on standard error under the error caption, and with
// `json` a document that says so on standard output. Returns Stopped.
int ReportUnreadableSet(const QString& path, const QString& error, bool json);
