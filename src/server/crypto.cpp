/*
 * Produces upper-case hex from OpenSSL's random generator and SHA-256, and compares two strings
 * through their hashes.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace tessera::server {
namespace {

std::string Hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // High four bits first: the byte 0xAF becomes "AF".
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 0xF];
    }
    return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    // The buffer starts as zeros, so going on after a failure would hand out a predictable
    // identifier.
    if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no randomness available");
    return Hex(buf.data(), bytes);
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return Hex(digest, sizeof digest);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Hash both so the comparison length does not depend on the secret's length either.
    const std::string ha = Sha256Hex(a);
    const std::string hb = Sha256Hex(b);
    // Both hashes are 64 characters, so ha.size() is right for either; CRYPTO_memcmp needs equal
    // lengths.
    return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

}  // namespace tessera::server
