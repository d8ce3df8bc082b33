#pragma once

#include <cstddef>
#include <memory>

struct TFileError;

// Plain descriptor I/O that retries interrupted calls. Each returns false with the system's
// error when it fails.

// Reads up to `length` bytes; `got` is the count, 0 at the end.
bool ReadSome(int fd, char* buffer, size_t length, size_t& got, TFileError& error);

// Writes all `length` bytes; a write that takes nothing fails as ENOSPC.
bool WriteAll(int fd, const char* data, size_t length, TFileError& error);

// Copies from one descriptor to another at both files' current offsets, a block at a time: in
// the kernel (copy_file_range) while the two filesystems allow it, else read into a buffer and
// written out. The one copy loop of the program.
class TFdCopy {
public:
    // `bufferBytes` is the size of the buffer, allocated when first needed, and so the most a
    // block read and written holds. With `throughBuffer` every block passes through it, where
    // Block() shows it (a checksum needs the bytes).
    TFdCopy(size_t bufferBytes, bool throughBuffer);

    // Moves up to `length` bytes from `in` to `out`; `moved` is the count, 0 when the source
    // has ended. A failure tells in WriteFailed() whether the writing side refused it.
    bool Step(int in, int out, size_t length, size_t& moved, TFileError& error);
    // Copies what is left of the source.
    bool ToEnd(int in, int out, TFileError& error);

    // The bytes of the last step, when they passed through the buffer.
    const char* Block() const { return buffer_.get(); }
    bool WriteFailed() const { return writeFailed_; }

private:
    size_t bufferBytes_;
    bool inKernel_;
    bool writeFailed_ = false;
    std::unique_ptr<char[]> buffer_;
};
