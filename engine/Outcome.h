#pragma once

// How a split or join ended. The engine has already told the user; the outcome is for the
// caller (the command line's exit status, a window that wants to react).
enum class TOutcome {
    Done,             // "Executed." was shown
    Cancelled,        // the user stopped it ("Canceled by user!", Abort, Cancel)
    Failed,           // an error stopped it
    ChecksumMismatch, // joined, but "Invalid checksum!"
};

// Notes, for the operation running now, that the user cancelled it. Every cancellation passes
// through the engine's "Canceled by user!" message, which calls this.
void NoteCancelled();

// Marks the span of one engine operation: a stop inside it is Cancelled when the user
// cancelled, else Failed. Operations run one at a time on the user-interface thread.
class TOutcomeScope {
public:
    TOutcomeScope();
    ~TOutcomeScope();
    TOutcomeScope(const TOutcomeScope&) = delete;
    TOutcomeScope& operator=(const TOutcomeScope&) = delete;

    // The outcome of an operation that stopped before its end.
    TOutcome Stopped() const;

private:
    bool outerCancelled_;
};
