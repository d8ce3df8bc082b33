#pragma once

#include <cstddef>

struct TFileError;

// Plain descriptor I/O that retries interrupted calls. Each returns false with the system's
// error when it fails.

// Moves up to `length` bytes from `in` to `out` in the kernel; `moved` is the count, 0 at the
// end. When the filesystems cannot do it, `usable` turns false and the caller reads and writes
// instead.
bool KernelCopy(int in, int out, size_t length, size_t& moved, bool& usable, TFileError& error);

// Reads up to `length` bytes; `got` is the count, 0 at the end.
bool ReadSome(int fd, char* buffer, size_t length, size_t& got, TFileError& error);

// Writes all `length` bytes; a write that takes nothing fails as ENOSPC.
bool WriteAll(int fd, const char* data, size_t length, TFileError& error);
