#include "platform/json_util.h"

namespace tessera {

bool TryParseJson(std::string_view text, nlohmann::json& out, const std::string& context) {
    // The parser stops at a NUL as if the text ended there, which would let damaged text
    // through; JSON text never holds a raw NUL.
    if (text.find('\0') != std::string_view::npos) {
        out = nullptr;
        TLOG_ERROR("JSON: cannot parse " << context << " (" << text.size() << " bytes): it holds a NUL byte");
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        out = nullptr;
        // The text itself is not logged: it can be large, and it is the player's data.
        TLOG_ERROR("JSON: cannot parse " << context << " (" << text.size() << " bytes): " << e.what());
        return false;
    }
}

bool TryDumpJson(const nlohmann::json& value, std::string& out, const std::string& context) {
    try {
        out = value.dump();
        return true;
    } catch (const nlohmann::json::type_error& e) {
        TLOG_ERROR("JSON: " << context << ": " << e.what() << "; writing it with replacement characters");
    } catch (const std::exception& e) {
        TLOG_ERROR("JSON: " << context << ": cannot be written: " << e.what());
        return false;
    }
    try {
        out = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return true;
    } catch (const std::exception& e) {
        TLOG_ERROR("JSON: " << context << ": cannot be written: " << e.what());
        return false;
    }
}

bool JsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace tessera
