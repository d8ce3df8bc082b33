#pragma once

#include <QString>
#include <cstdio>

// Writes `text` to `stream` in the terminal's encoding, its control characters but the line
// feed shown as \xHH (ControlsShown): much of what is printed are names from files.
void Print(FILE* stream, const QString& text);
