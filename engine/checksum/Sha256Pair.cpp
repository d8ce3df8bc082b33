/*
 * Keeps two SHA-256 digests over the same bytes, choosing once, at construction, between its own
 * block code and two TSha256 objects. On the fast path each lane buffers a partial block and
 * counts its bytes. Update runs the whole blocks both lanes share through the interleaved pass.
 * Finish pads a copy of a lane, so Second can read the whole digest without disturbing it, while
 * FinalFirst restarts the first lane. CopyFrom takes the other pair's path as well as its states.
 */
#include "engine/checksum/Sha256Pair.h"

#include "engine/checksum/Sha256Blocks.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::size_t kBlock = 64;
} // namespace

bool TSha256Pair::ExtensionsAvailable() {
#if defined(__x86_64__) || defined(__i386__)
    // The static is initialised once, even with concurrent first calls. __builtin_cpu_init lets
    // the check work even when it runs during static initialisation.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    }();
    return available;
#else
    return false;
#endif
}

// TWay::Libcrypto, or a processor without the extensions, sends every call to the TSha256 members
// for good.
TSha256Pair::TSha256Pair(TWay way) : fast_(way == TWay::Fastest && ExtensionsAvailable()) {
    Start(first_);
    Start(second_);
}

void TSha256Pair::Start(TLane& lane) {
    lane.state = kInitial;
    lane.used = 0;
    lane.length = 0;
}

// First tops up a partly filled block, returning if it is still short. It then hashes the whole
// blocks and keeps the remainder, under 64 bytes, for the next call.
void TSha256Pair::UpdateLane(TLane& lane, const unsigned char* data, std::size_t length) {
    lane.length += length;
    if (lane.used > 0) {
        const std::size_t take = std::min(kBlock - lane.used, length);
        std::memcpy(lane.block.data() + lane.used, data, take);
        lane.used += take;
        data += take;
        length -= take;
        if (lane.used < kBlock)
            return;
        Sha256BlocksNi(lane.state.data(), lane.block.data(), 1);
        lane.used = 0;
    }
    Sha256BlocksNi(lane.state.data(), data, length / kBlock);
    lane.used = length % kBlock;
    std::memcpy(lane.block.data(), data + length - lane.used, lane.used);
}

void TSha256Pair::Update(const void* data, std::size_t length, bool first) {
    if (!fast_) {
        if (first)
            slowFirst_.Update(data, length);
        slowSecond_.Update(data, length);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!first) {
        UpdateLane(second_, bytes, length);
        return;
    }
    // Each lane first completes the block it has begun; from where each then stands, the
    // whole blocks both have go through the interleaved pass, the rest through each lane alone.
    const std::size_t firstStart = first_.used > 0 ? std::min(kBlock - first_.used, length) : 0;
    const std::size_t secondStart = second_.used > 0 ? std::min(kBlock - second_.used, length) : 0;
    // Example: first_.used 10, second_.used 0, length 200. firstStart is 54 and secondStart is 0,
    // so both is min(146/64, 200/64) = 2.
    const std::size_t both =
        std::min((length - firstStart) / kBlock, (length - secondStart) / kBlock);
    UpdateLane(first_, bytes, firstStart);
    UpdateLane(second_, bytes, secondStart);
    // The pair pass needs each lane at a block boundary; its byte counts are then added by hand
    // because it bypasses UpdateLane.
    if (both > 0 && first_.used == 0 && second_.used == 0) {
        Sha256BlocksNiPair(first_.state.data(), bytes + firstStart, second_.state.data(),
                           bytes + secondStart, both);
        first_.length += both * kBlock;
        second_.length += both * kBlock;
        UpdateLane(first_, bytes + firstStart + both * kBlock, length - firstStart - both * kBlock);
        UpdateLane(second_, bytes + secondStart + both * kBlock,
                   length - secondStart - both * kBlock);
        return;
    }
    UpdateLane(first_, bytes + firstStart, length - firstStart);
    UpdateLane(second_, bytes + secondStart, length - secondStart);
}

QByteArray TSha256Pair::Finish(TLane lane) {
    // The bit length goes behind a 0x80 byte and the zeros that end it on a block's last 8 bytes.
    const std::uint64_t bits = lane.length * 8;
    unsigned char tail[kBlock + 8] = {0x80};
    // The zeros make used + 1 + zeros + 8 a multiple of 64. For example, used 0 gives 55 zeros
    // (one block), used 55 gives 0, and used 56 gives 63, spilling into a second block.
    const std::size_t zeros = (kBlock + 56 - (lane.used + 1) % kBlock) % kBlock;
    for (int i = 0; i < 8; ++i)
        tail[1 + zeros + static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(bits >> (56 - 8 * i));
    UpdateLane(lane, tail, 1 + zeros + 8);
    // Each state word is written most significant byte first.
    QByteArray digest(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        digest[i] =
            static_cast<char>(lane.state[static_cast<std::size_t>(i / 4)] >> (24 - 8 * (i % 4)));
    return digest;
}

QByteArray TSha256Pair::FinalFirst() {
    if (!fast_)
        return slowFirst_.Final();
    const QByteArray digest = Finish(first_);
    Start(first_);
    return digest;
}

// TSha256::Final starts over, so the libcrypto path finishes a copy. The fast path's Finish takes
// the lane by value.
QByteArray TSha256Pair::Second() const {
    if (!fast_) {
        TSha256 copy;
        copy.CopyFrom(slowSecond_);
        return copy.Final();
    }
    return Finish(second_);
}

void TSha256Pair::CopyFrom(const TSha256Pair& other) {
    fast_ = other.fast_;
    first_ = other.first_;
    second_ = other.second_;
    slowFirst_.CopyFrom(other.slowFirst_);
    slowSecond_.CopyFrom(other.slowSecond_);
}
