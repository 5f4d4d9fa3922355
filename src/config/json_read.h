#pragma once
// Strict, exception-free reading of configuration JSON into records.
//
// Rules shared by every configuration record:
//  - a member that is absent or null leaves the field as it was (callers pick the base: a fresh
//    record for a remote payload, the built-in values for the shipped asset);
//  - a member of the wrong type, a number out of the field's range, or an enumeration name that
//    is not one of its values fails the whole read, with a message naming the member;
//  - unknown members are ignored.
// Reads are all-or-nothing: on failure the target is left untouched.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/enum_util.h"

namespace tessera::configjson {

using Json = nlohmann::json;

// Parses text; false with a message for invalid JSON or nesting deeper than kMaxDepth (deep
// values are refused up front so nothing later walks them recursively).
bool Parse(const std::string& text, Json& out, std::string& error);
constexpr int kMaxDepth = 64;

bool Read(const Json& j, bool& out, std::string& error);
bool Read(const Json& j, int32_t& out, std::string& error);
bool Read(const Json& j, int64_t& out, std::string& error);
bool Read(const Json& j, float& out, std::string& error);
bool Read(const Json& j, std::string& out, std::string& error);

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNameTable<E>::entries; };

// A value name ("ROCKET"), its decimal text, or a JSON integer; it must be a named value.
template <NamedEnum E>
bool Read(const Json& j, E& out, std::string& error) {
    E value{};
    bool parsed = false;
    if (j.is_string()) {
        parsed = TryParseEnum(j.get_ref<const std::string&>(), value);
    } else if (j.is_number_integer()) {
        using U = std::underlying_type_t<E>;
        int64_t n = 0;
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            parsed = u <= static_cast<uint64_t>(std::numeric_limits<U>::max());
            n = static_cast<int64_t>(parsed ? u : 0);
        } else {
            n = j.get<int64_t>();
            parsed = n >= static_cast<int64_t>(std::numeric_limits<U>::min()) &&
                     n <= static_cast<int64_t>(std::numeric_limits<U>::max());
        }
        if (parsed) value = static_cast<E>(static_cast<U>(n));
    }
    bool named = false;
    if (parsed) {
        for (const auto& entry : EnumNameTable<E>::entries) named = named || entry.first == value;
    }
    if (!named) {
        error = "not a known value";
        return false;
    }
    out = value;
    return true;
}

// Records provide `bool FromJson(const Json&, Record&, std::string&)` found by lookup here.
template <typename T>
concept JsonRecord = requires(const Json& j, T& r, std::string& e) {
    { FromJson(j, r, e) } -> std::same_as<bool>;
};

template <JsonRecord T>
bool Read(const Json& j, T& out, std::string& error) {
    return FromJson(j, out, error);
}

template <typename T>
bool Read(const Json& j, std::vector<T>& out, std::string& error) {
    if (!j.is_array()) {
        error = "not a list";
        return false;
    }
    std::vector<T> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        T item{};
        std::string inner;
        if (!Read(j[i], item, inner)) {
            error = "[" + std::to_string(i) + "]" + (inner.empty() || inner[0] == '.' || inner[0] == '[' ? "" : ": ") + inner;
            return false;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

// Reads member `name` of object `j` into `out` (absent or null: unchanged).
template <typename T>
bool Field(const Json& j, const char* name, T& out, std::string& error) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    std::string inner;
    if (!Read(*it, out, inner)) {
        error = std::string(".") + name + (inner.empty() || inner[0] == '.' || inner[0] == '[' ? "" : ": ") + inner;
        return false;
    }
    return true;
}

// Checks that j is an object; error names the record.
bool ExpectObject(const Json& j, const char* record, std::string& error);

}  // namespace tessera::configjson
