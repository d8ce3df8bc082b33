#pragma once

#include <QByteArray>
#include <cstddef>

struct evp_md_ctx_st;

// A running SHA-256 through OpenSSL's libcrypto, which picks the processor's SHA extensions
// where it has them and its vector code elsewhere. The library is loaded when the first byte
// is hashed, so a digest that is made but never fed costs nothing.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(const void* data, std::size_t length);
    // Takes the state of `other`: from here this digest goes on as `other` would.
    void CopyFrom(const TSha256& other);
    // The 32-byte digest of everything given since the start or the last Final; starts over.
    QByteArray Final();

private:
    evp_md_ctx_st* Context();
    void Start();
    evp_md_ctx_st* context_ = nullptr;
};
