#pragma once

// How the engine reports. Nothing is thrown out of engine/: a step that talks to the user
// (asks, copies with a progress window, reports a failure) returns the TOutcome it reached, and
// the caller passes anything but Done straight up, so that a cancellation and a failure stay
// apart from the step where they happened to both front ends. A step that only works on files
// returns bool and fills a TFileError (base/files/FileError.h); its caller decides what the user
// hears. Whatever ends an operation early has been told to the user when its outcome returns.
enum class TOutcome {
    Done,             // the step, or the whole operation ("Executed."), is complete
    Cancelled,        // the user stopped it: Cancel, Abort, an interrupt ("Canceled by user!")
    Failed,           // an error stopped it; the message named what failed and where
    ChecksumMismatch, // a join's bytes differ from the checksum or hash list they were made for
    OutputClosed,     // the reader of the stream it wrote to went away (a closed pipe); nothing
                      // is said, as a filter whose reader stopped ends quietly
};
