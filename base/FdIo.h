#pragma once

#include <cstddef>
#include <sys/types.h>

// Plain descriptor I/O that retries interrupted calls.

// Moves up to `length` bytes from `in` to `out` in the kernel; returns the count (0 at the
// end), or -1 with errno. When the filesystems cannot do it, `usable` turns false and the
// caller reads and writes instead.
ssize_t KernelCopy(int in, int out, size_t length, bool& usable);

// Reads up to `length` bytes; the count, 0 at the end, or -1 with errno.
ssize_t ReadSome(int fd, char* buffer, size_t length);

// Writes all `length` bytes; 0, or the errno of the failure (ENOSPC for a write of nothing).
int WriteAll(int fd, const char* data, size_t length);
