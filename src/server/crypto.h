// Random identifiers and tickets from the operating system's generator, and hashing so that a
// session ticket is never stored as itself.
#pragma once

#include <string>
#include <string_view>

namespace tessera::server {

// `bytes` random bytes as upper-case hex; throws std::runtime_error if no randomness is available.
std::string RandomHex(size_t bytes);
std::string Sha256Hex(std::string_view data);
// Compares without leaking where the first difference is.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tessera::server
