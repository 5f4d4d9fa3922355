/*
 * Fills numbered placeholders in a text with the caller's arguments in one pass from left to
 * right, so braces inside an inserted argument are not expanded again.
 */
#include "services/share_texts.h"

namespace tessera {

std::string ShareTexts::Format(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string index = text.substr(i + 1, close - i - 1);
                // At most two digits, so stoul cannot throw: "{12}" is looked up, while "{123}"
                // and "{a}" stay as written.
                if (index.find_first_not_of("0123456789") == std::string::npos && index.size() < 3) {
                    const size_t n = std::stoul(index);
                    if (n < args.size()) {
                        out += args[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace tessera
