/*
 * Folds submitted blocks into the SHA-256 on the lane's own thread, in order, while the user fills
 * the next block. Acquire, Submit, Drain and Run share the two counters under one mutex, and each
 * change notifies every waiter.
 */
#include "engine/copy/DigestLane.h"

#include <QtGlobal>

TDigestLane::TDigestLane() : thread_([this] { Run(); }) {}

TDigestLane::~TDigestLane() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

char* TDigestLane::Acquire() {
    std::unique_lock lock(mutex_);
    // With four blocks, submitted_ 5 and folded_ 1 means four are pending, so Acquire waits until
    // the lane folds one.
    changed_.wait(lock, [&] { return submitted_ - folded_ < kBlocks; });
    return blocks_[submitted_ % kBlocks].bytes.get();
}

void TDigestLane::Submit(char* block, std::size_t length) {
    {
        const std::lock_guard lock(mutex_);
        TBlock& next = blocks_[submitted_ % kBlocks];
        Q_ASSERT(next.bytes.get() == block);
        (void)block;
        next.length = length;
        ++submitted_;
    }
    changed_.notify_all();
}

void TDigestLane::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return folded_ == submitted_; });
}

void TDigestLane::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || folded_ < submitted_; });
        if (stop_)
            return;
        const TBlock& block = blocks_[folded_ % kBlocks];
        // Hashing runs unlocked, so the user can keep submitting; Acquire never gives out a
        // pending block.
        lock.unlock();
        digest_.Update(block.bytes.get(), block.length);
        lock.lock();
        ++folded_;
        changed_.notify_all();
    }
}
