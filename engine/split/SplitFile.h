#pragma once

#include "engine/Outcome.h"

class TUserPort;
struct TSplitRequest;

// Cuts the request's source into pieces of its piece size in its destination folder (ending
// with "/"), directly or through the working directory as its route says, then writes the
// descriptor and the extra files it asks for, and reports the outcome to the user: "Executed."
// once every file is in place. The set is held (TSetLock) for the whole run. Before the first
// piece, the files of an earlier set of the same name that the split would replace are asked
// about once (ReplaceEarlierSet): No changes nothing. A file that gets in the way later is asked
// about on its own, with Yes to all.
TOutcome SplitFile(TUserPort& port, const TSplitRequest& request);
