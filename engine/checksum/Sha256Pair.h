#pragma once

#include "engine/checksum/Sha256.h"

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

// Two running SHA-256 digests that take the same bytes: the first for a part (a piece), which
// starts over, the second for the whole. Where the processor has the SHA extensions both are
// computed in one pass whose rounds interleave, so that the second digest costs about half of
// what it would on its own: one digest's rounds wait on each other, two fill the gaps. Elsewhere
// they are two libcrypto digests.
class TSha256Pair {
public:
    enum class TWay { Fastest, Libcrypto };

    explicit TSha256Pair(TWay way = TWay::Fastest);

    // `length` bytes into the second digest, and into the first as well when `first` is true.
    void Update(const void* data, std::size_t length, bool first = true);
    // The first digest's value; it starts over.
    QByteArray FinalFirst();
    // The second digest's value for the bytes so far; it goes on.
    QByteArray Second() const;
    // Takes the state of `other`: from here both go on as `other`'s would.
    void CopyFrom(const TSha256Pair& other);

    // Whether this processor has what the interleaved pass needs.
    static bool ExtensionsAvailable();

private:
    struct TLane {
        std::array<std::uint32_t, 8> state{};
        std::array<unsigned char, 64> block{};
        std::size_t used = 0;     // bytes waiting in `block`
        std::uint64_t length = 0; // bytes taken in all
    };
    static void Start(TLane& lane);
    static void UpdateLane(TLane& lane, const unsigned char* data, std::size_t length);
    static QByteArray Finish(TLane lane);

    bool fast_;
    TLane first_, second_;
    TSha256 slowFirst_, slowSecond_;
};
