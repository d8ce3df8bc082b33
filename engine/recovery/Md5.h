#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;

using TMd5Digest = std::array<std::uint8_t, 16>;

// A running MD5 through libcrypto (loaded by the first one): the digest recovery files name
// their packets, files and slices by.
class TMd5 {
public:
    TMd5();
    ~TMd5();
    TMd5(TMd5&& other) noexcept;
    TMd5(const TMd5&) = delete;
    TMd5& operator=(const TMd5&) = delete;

    void Update(const void* data, std::size_t length);
    // The digest of everything given since the start or the last Final; starts over.
    TMd5Digest Final();

    static TMd5Digest Of(const void* data, std::size_t length);

private:
    void Start();
    evp_md_ctx_st* context_;
};
