#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

struct TFileError;

// Plain descriptor I/O that retries interrupted calls. Each returns false with the system's
// error when it fails.

// Reads up to `length` bytes; `got` is the count, 0 at the end.
bool ReadSome(int fd, char* buffer, size_t length, size_t& got, TFileError& error);

// Writes all `length` bytes; a write that takes nothing fails as ENOSPC.
bool WriteAll(int fd, const char* data, size_t length, TFileError& error);

// Waits up to `timeoutMs` for `fd` (a stream) to have bytes, its end or an error to read; false
// when it has none yet or a signal came first, so that the caller can look why and wait again.
bool WaitForInput(int fd, int timeoutMs);

// How fast one way of copying went, and so how much its next step takes.
struct TCopyPace {
    int steps = 0;
    size_t nextBytes = 0;
};

// What an operation learns about copying between two filesystems, kept from one copy (a piece)
// to the next (TFdCopy's constructor): their block, which ways they refuse, and each way's pace.
// Learning it for every piece cost a join of 410 pieces on XFS a filesystem query, four shares
// of one-buffer first steps and eight fstat calls a piece, and on ext4 and tmpfs a refused share
// a piece. A copy between other filesystems (a piece the user picked elsewhere) learns afresh.
struct TCopyWays {
    bool learned = false;
    dev_t from = 0; // the filesystems it was learned between
    dev_t to = 0;
    size_t blockBytes = 0; // of the destination; 0 where it cannot be known
    bool mayShare = true;  // no share was refused as something these filesystems cannot do
    bool inKernel = true;  // nor a copy in the kernel
    // Whether the kernel's copy may start inside a block of the destination.
    bool kernelOffBlock = true;
    TCopyPace sharePace;
    TCopyPace kernelPace;
};

// Copies from one descriptor to another at both files' current offsets: the one copy loop of
// the program. Each step takes the cheapest way the two files allow:
//  - sharing the source's extents with the destination (FICLONERANGE), where the filesystem
//    shares them (XFS with reflink, btrfs) and the step lies on its block boundaries: no byte
//    moves, and a 100 MiB step costs well under a millisecond;
//  - the kernel's own copy (copy_file_range) where the filesystems allow it: on ext4, tmpfs and
//    XFS it measured faster than reading and writing, and on btrfs too unless the destination's
//    offset is inside a block;
//  - else a read into the buffer and a write out of it.
// A copy that must see the bytes (a checksum) gets every byte, in order, through `onBytes`:
// after a shared step from a read of the source (no write), else from the buffer of a read and
// write, as the kernel's copy never shows them.
//
// A step in the kernel is sized by time, so that the caller can serve a progress window between
// steps: the first few of each way take a buffer each (short stretches step as before) and
// measure the rate; later ones take what that rate says fits in kStepSeconds, and a copy given
// the ways an earlier one learned between the same filesystems starts at its pace.
class TFdCopy {
public:
    using TBytesSeen = std::function<void(const char* bytes, size_t count)>;

    // `bufferBytes` is the size of the read and write buffer, allocated when first needed.
    // `ways`, when given, is taken up and kept up to date across copies. Between its steps the
    // copy's files are only the copy's to move or resize.
    explicit TFdCopy(size_t bufferBytes, TBytesSeen onBytes = {}, TCopyWays* ways = nullptr);
    TFdCopy(const TFdCopy&) = delete;
    TFdCopy& operator=(const TFdCopy&) = delete;

    // What the caller knows of the two files before the first step: their offsets, the
    // source's size and the filesystems they lie on. The copy then need not ask the system for
    // them, which a join of many small pieces paid for at every piece.
    struct TKnown {
        off_t inOffset = 0;
        off_t outOffset = 0;
        off_t sourceBytes = 0;
        dev_t from = 0;
        dev_t to = 0;
    };
    void Know(const TKnown& known);

    // Moves up to `length` bytes from `in` to `out` in one step; `moved` is the count, 0 when
    // the source has ended. A failure tells in WriteFailed() whether the writing side refused
    // it; a read error or a source cut short while its bytes were being read fails with it.
    bool Step(int in, int out, size_t length, size_t& moved, TFileError& error);
    // Copies what is left of the source, in steps as large as the kernel takes.
    bool ToEnd(int in, int out, TFileError& error);

    bool WriteFailed() const { return writeFailed_; }

    // The time one step in the kernel aims at: half the ~50 ms within which a progress window
    // must see its Abort, for a step that runs slower than the last one measured.
    static constexpr double kStepSeconds = 0.025;
    // Steps of each way that take one buffer before the rate decides.
    static constexpr int kFirstSteps = 2;

private:
    // What a way of copying made of a step: done, failed, or left to the next way.
    enum class TTry { Done, Failed, Declined };

    // Shares the step's extents, or cuts `length` to the bytes before the next boundary.
    TTry ShareStep(int in, int out, size_t& length, size_t& moved, TFileError& error);
    TTry KernelStep(int in, int out, size_t length, size_t& moved, TFileError& error);
    bool BufferStep(int in, int out, size_t length, size_t& moved, TFileError& error);
    // Reads `count` bytes of the source from `from` into onBytes_, leaving its offset alone.
    bool ShowSource(int in, off_t from, size_t count, TFileError& error);
    size_t StepBytes(const TCopyPace& pace) const;
    // On the first step: the source's size, and the ways between the two files' filesystems,
    // learned unless ways_ holds them already.
    void LearnWays(int in, int out);
    // The files' offsets, from what this copy knows or else from the system; -1 on failure.
    off_t InOffset(int in) const { return inAt_ >= 0 ? inAt_ : ::lseek(in, 0, SEEK_CUR); }
    off_t OutOffset(int out) const { return outAt_ >= 0 ? outAt_ : ::lseek(out, 0, SEEK_CUR); }
    void Measure(TCopyPace& pace, size_t bytes, double seconds);
    char* Buffer();

    size_t bufferBytes_;
    TBytesSeen onBytes_;
    // This copy's own refusals: offsets that differ within a block, or a refusal for reasons of
    // these files alone.
    bool mayShare_ = true;
    bool inKernel_ = true;
    bool timed_ = true;
    bool writeFailed_ = false;
    bool learned_ = false;
    off_t sourceBytes_ = 0; // the source's size at the first step
    // The offsets of the two files while this copy knows them (each step moves both by what it
    // moved), -1 when it does not; and what the caller told before the first step.
    off_t inAt_ = -1;
    off_t outAt_ = -1;
    std::optional<TKnown> known_;
    TCopyWays ownWays_;
    TCopyWays* ways_;
    std::unique_ptr<char[]> buffer_;
};
