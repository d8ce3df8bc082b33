#pragma once

#include <QStringList>

// Runs one command line (without the program name) and returns the exit status.
int RunCli(const QStringList& arguments);
