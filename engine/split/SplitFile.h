#pragma once

#include "engine/Outcome.h"

class TUserPort;
struct TSplitRequest;

// Cuts the request's source into pieces of its piece size in its destination folder (ending
// with "/"), directly or through the working directory as its route says, then writes the
// descriptor and the extra files it asks for, and reports the outcome to the user: "Executed."
// once every file is in place. The set is held (TSetLock) for the whole run. Before the first
// piece, the files of an older set of the same name (descriptor, batch file, hash list, script)
// are asked about and deleted like any existing target, so that none of them describes pieces
// this split replaced, however it ends.
TOutcome SplitFile(TUserPort& port, const TSplitRequest& request);
