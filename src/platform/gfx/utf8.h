#pragma once
// Reading UTF-8 text one character at a time (text layout and font coverage).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessera::utf8 {

// Byte length of the UTF-8 sequence that starts with `lead` (1 for stray continuation bytes so
// malformed text still advances).
inline size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// The code point of the UTF-8 sequence at text[i] of `length` bytes (U+FFFD when malformed).
inline uint32_t CodePoint(std::string_view text, size_t i, size_t length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
    if (i + length > text.size()) return 0xFFFD;
    uint32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

}  // namespace tessera::utf8
