/*
 * A process-wide cancellation flag that each outcome scope saves, clears and restores, so nested
 * operations report apart.
 */
#include "engine/Outcome.h"

namespace {
bool gCancelled = false;
}

void NoteCancelled() {
    gCancelled = true;
}

TOutcomeScope::TOutcomeScope() : outerCancelled_(gCancelled) {
    gCancelled = false;
}

TOutcomeScope::~TOutcomeScope() {
    gCancelled = outerCancelled_;
}

TOutcome TOutcomeScope::Stopped() const {
    return gCancelled ? TOutcome::Cancelled : TOutcome::Failed;
}
