#pragma once

#include <QString>
#include <cstdio>

// Writes `text` to `stream` in the terminal's encoding, as it stands.
void Print(FILE* stream, const QString& text);
