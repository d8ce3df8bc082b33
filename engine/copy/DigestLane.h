#pragma once

#include "engine/checksum/Sha256.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

// A SHA-256 folded on a thread of its own from blocks handed to it in order, so that a second
// digest of the same bytes takes another core instead of following the first on one. A digest's
// rounds depend on each other, so two digests of one stream go no faster on one core than one
// after the other; on two they take the time of one.
//
// The lane owns a few blocks of kBlockBytes. Its user takes a free one (Acquire), fills it and
// hands it over (Submit), and may go on reading it until it takes the next one: a block is given
// out again only after the lane has folded it and the user has asked for another.
class TDigestLane {
public:
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    TDigestLane();
    ~TDigestLane();
    TDigestLane(const TDigestLane&) = delete;
    TDigestLane& operator=(const TDigestLane&) = delete;

    // A free block to fill, waiting for the lane to fold one if all are taken. Until it is
    // submitted, asking again gives the same block.
    char* Acquire();
    // The first `length` bytes of the block from Acquire go into the digest, after those before.
    void Submit(char* block, std::size_t length);
    // Waits until every block submitted is folded; then Digest may be used until the next Submit.
    void Drain();
    TSha256& Digest() { return digest_; }

private:
    static constexpr std::size_t kBlocks = 4;
    struct TBlock {
        std::unique_ptr<char[]> bytes{new char[kBlockBytes]};
        std::size_t length = 0;
    };

    void Run();

    TSha256 digest_;
    std::array<TBlock, kBlocks> blocks_;

    // Blocks go round in order: counted modulo kBlocks, [folded_, submitted_) wait for the lane
    // and the one at submitted_ is the user's.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t submitted_ = 0, folded_ = 0;
    bool stop_ = false;

    std::thread thread_; // last, so that it starts when everything above exists
};
