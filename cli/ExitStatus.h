#pragma once

// Exit statuses of tessaloom-cli.
namespace CliExit {
constexpr int Done = 0;          // ended with "Executed." and no warning
constexpr int Stopped = 1;       // an error stopped it (the message says what and where)
constexpr int Usage = 2;         // the command line was wrong
constexpr int BadChecksum = 3;   // a join or verify found a checksum that did not match
constexpr int Cancelled = 4;     // the user stopped it: a question answered Cancel, SIGTERM, SIGHUP
constexpr int Interrupted = 130; // Ctrl-C (SIGINT) stopped it, 128 + the signal as shells say
// The reader of standard output went away (`| head`): 128 + SIGPIPE, the status a filter that
// signal ends has, which scripts already tell from a failure.
constexpr int OutputClosed = 141;
} // namespace CliExit
