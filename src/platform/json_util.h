#pragma once
// JSON helpers on nlohmann-json that never throw: game code reads payloads (saved objects,
// remote values, configuration) through these and gets a logged failure and a default instead
// of an exception.
//
// Records map to JSON by member name. Declare the mapping next to the record:
//
//   struct Reward { RewardType rewardType{}; int qty = 0; };
//   NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Reward, rewardType, qty)
//
// The JSON member names are exactly the C++ member names; a member missing from the JSON keeps
// the value of a default-constructed record, and members the record does not know are ignored.
// A member present with the wrong type makes nlohmann throw, so convert whole records with
// TryGetJson (or JsonGet) rather than calling get<T>() directly. Enumerations stored by name use
// TESSERA_ENUM_NAMES (platform/enum_util.h) and then map by name inside records too.
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/log.h"

namespace tessera {

// Parses `text` into `out`. On failure `out` is null, the error is logged with `context` (what
// was being read, e.g. "saved object \"Match3\""), and the result is false.
bool TryParseJson(std::string_view text, nlohmann::json& out, const std::string& context);

// Serialises `value` compactly into `out`. Strings that are not valid UTF-8 cannot be written as
// JSON; they are logged with `context` and written with U+FFFD in place of the bad bytes rather
// than losing the whole value. False (logged) only if nothing could be written.
bool TryDumpJson(const nlohmann::json& value, std::string& out, const std::string& context);

// True when arrays and objects in the text nest no deeper than maxDepth (brackets inside strings
// do not count). Outside input is checked with it before parsing: deep nesting would make later
// copies or dumps of the parsed value recurse too far.
bool JsonNestingWithin(std::string_view text, int maxDepth);

namespace json_detail {
// True when `j` holds a value of exactly the kind T reads: booleans for bool, integers in range
// for integer types (1.5 is not an int), any number for floating types, strings for strings.
// Other types (records, containers) are left to their from_json.
template <typename T>
bool KindFits(const nlohmann::json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        return j.is_boolean();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        }
        if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
            } else {
                return v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                       v <= static_cast<int64_t>(std::numeric_limits<T>::max());
            }
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        return j.is_number();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return j.is_string();
    } else {
        return true;
    }
}
}  // namespace json_detail

// Converts the whole of `j` to T (a record, a container, a scalar). On failure `out` is left as
// it was, the error is logged with `context`, and the result is false.
template <typename T>
bool TryGetJson(const nlohmann::json& j, T& out, const std::string& context) {
    if (!json_detail::KindFits<T>(j)) {
        TLOG_ERROR("JSON: " << context << ": unexpected " << j.type_name());
        return false;
    }
    try {
        T value = j.get<T>();
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        TLOG_ERROR("JSON: " << context << ": " << e.what());
        return false;
    }
}

// The member `key` of object `j` read as T, or `defaultValue` when `j` is not an object, has no
// such member, or holds it with another type or out of T's range. Never throws, never logs (a
// missing member is usually normal).
template <typename T>
T JsonGet(const nlohmann::json& j, std::string_view key, T defaultValue) {
    if (!j.is_object()) return defaultValue;
    auto it = j.find(key);
    if (it == j.end() || !json_detail::KindFits<T>(*it)) return defaultValue;
    try {
        return it->template get<T>();
    } catch (const std::exception&) {
        return defaultValue;
    }
}

// So that JsonGet(j, "name", "fallback") reads a string.
inline std::string JsonGet(const nlohmann::json& j, std::string_view key, const char* defaultValue) {
    return JsonGet<std::string>(j, key, std::string(defaultValue));
}

}  // namespace tessera
