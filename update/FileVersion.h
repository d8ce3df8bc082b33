#pragma once

#include "update/BuildInfo.h"

#include <QString>

// The version a program file carries in its version note (VersionNote.c): an ELF note of
// owner "Tessaloom" and type 1 whose content is four little-endian 16-bit numbers, Major,
// Minor, Release, Build. 0.0.0.0 for a missing file, a directory, a file that is no ELF file
// or carries no such note, and a file that cannot be read.
TBuildInfo ReadFileVersion(const QString& fileName);
