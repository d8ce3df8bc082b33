#pragma once

#include <QStringList>

// Runs one command line (without the program name) and returns the exit status.
int RunCli(const QStringList& arguments);

// Puts /dev/null in the place of a standard stream the caller closed (`>&-`), before anything
// else opens a file: the next file opened would take its number, and bytes meant for the
// stream would land in it. A split from or a join to a stream found closed is then refused.
void HoldStandardStreams();
