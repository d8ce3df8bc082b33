#pragma once

// Ctrl-C, SIGTERM and SIGHUP during an operation: caught, so that the copy stops at its next
// block and the operation removes what is its own, instead of the process dying mid-write.

// Installs the handler; from then on the progress windows answer Stop once a signal came.
void InstallInterruptHandler();

// Whether one of the signals came.
bool Interrupted();

// The exit status of a cancelled operation: 130 (128 + SIGINT, as a shell reports a command
// that Ctrl-C ended) after Ctrl-C, else 4, the status of a question answered Cancel, SIGTERM
// and SIGHUP.
int CancelledExitStatus();
