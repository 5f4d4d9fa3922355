#pragma once
// Numbers as the game shows them.
#include <string>

namespace tessera {

// "+40". Built by appending: g++ 12 warns falsely (-Wrestrict) on `"+" + std::to_string(n)`.
inline std::string PlusText(int value) {
    std::string text(1, '+');
    text += std::to_string(value);
    return text;
}

}  // namespace tessera
