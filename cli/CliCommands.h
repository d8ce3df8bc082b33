#pragma once

#include <QStringList>

// Exit statuses of tessaloom-cli.
namespace CliExit {
constexpr int Done = 0;        // ended with "Executed." and no warning
constexpr int Stopped = 1;     // any other stop
constexpr int Usage = 2;       // the command line was wrong
constexpr int BadChecksum = 3; // a join warned "Invalid checksum!"
} // namespace CliExit

// Runs one command line (without the program name) and returns the exit status.
int RunCli(const QStringList& arguments);
