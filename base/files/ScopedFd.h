#pragma once

#include <utility>

struct TFileError;

// The one owner of a file descriptor: it closes the descriptor when it is destroyed, reset or
// assigned another; nothing else calls close(). Moves, never copies.
class TScopedFd {
public:
    TScopedFd() = default;
    explicit TScopedFd(int fd) : fd_(fd) {}
    ~TScopedFd() { Reset(); }
    TScopedFd(TScopedFd&& other) noexcept : fd_(other.Release()) {}
    TScopedFd& operator=(TScopedFd&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    TScopedFd(const TScopedFd&) = delete;
    TScopedFd& operator=(const TScopedFd&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    int Get() const { return fd_; }

    // Closes the descriptor held, if any, and holds `fd` instead.
    void Reset(int fd = -1);
    // Hands the descriptor to the caller, who closes it.
    int Release() { return std::exchange(fd_, -1); }
    // Closes the descriptor of a file that was written and tells whether that went well: some
    // filesystems report a failed write only here.
    bool Close(TFileError& error);

private:
    int fd_ = -1;
};
