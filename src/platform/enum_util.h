#pragma once
// Enumerations whose value names are data (stored keys, remote keys, analytics names).
// Declare the name table once next to the enum, inside namespace tessera (where the enum lives,
// so that JSON conversion is found by argument-dependent lookup):
//
//   enum class GameMode : int32_t { Match3 = 0, MatchLine = 1, None = 2 };
//   TESSERA_ENUM_NAMES(GameMode, {GameMode::Match3, "Match3"}, {GameMode::MatchLine, "MatchLine"},
//                      {GameMode::None, "None"})
//
// and get EnumName(v), TryParseEnum(text, out) and JSON conversion by name.
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessera {

template <typename E>
struct EnumNameTable;  // specialised by TESSERA_ENUM_NAMES

template <typename E>
std::string EnumName(E value) {
    for (const auto& [v, name] : EnumNameTable<E>::entries) {
        if (v == value) return std::string(name);
    }
    // A value without a name (a number stored by an older build) is written as its number.
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Parses a value name, case-sensitively; a decimal number is accepted as the value. On failure
// `out` is the enumeration's zero value and the result is false.
template <typename E>
bool TryParseEnum(std::string_view text, E& out) {
    for (const auto& [v, name] : EnumNameTable<E>::entries) {
        if (name == text) {
            out = v;
            return true;
        }
    }
    using U = std::underlying_type_t<E>;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (!digits.empty()) {
        long long number = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec == std::errc() && ptr == digits.data() + digits.size() &&
            number >= static_cast<long long>(std::numeric_limits<U>::min()) &&
            number <= static_cast<long long>(std::numeric_limits<U>::max())) {
            out = static_cast<E>(static_cast<U>(number));
            return true;
        }
    }
    out = static_cast<E>(0);
    return false;
}

template <typename E>
E ParseEnumOr(std::string_view text, E fallback) {
    E value{};
    return TryParseEnum(text, value) ? value : fallback;
}

}  // namespace tessera

#define TESSERA_ENUM_NAMES(E, ...)                                                        \
    template <>                                                                           \
    struct EnumNameTable<E> {                                                    \
        static constexpr std::pair<E, std::string_view> entries[] = {__VA_ARGS__};        \
    };                                                                                    \
    inline void to_json(nlohmann::json& j, const E& v) { j = ::tessera::EnumName(v); }    \
    inline void from_json(const nlohmann::json& j, E& v) {                                \
        if (j.is_string()) {                                                              \
            ::tessera::TryParseEnum(j.get_ref<const std::string&>(), v);                  \
        } else if (j.is_number_integer()) {                                               \
            using U_ = std::underlying_type_t<E>;                                         \
            long long n_ = j.is_number_unsigned() && j.get<unsigned long long>() >         \
                                   static_cast<unsigned long long>(std::numeric_limits<long long>::max()) \
                               ? std::numeric_limits<long long>::max()                  \
                               : j.get<long long>();                                      \
            bool fits_ = n_ >= static_cast<long long>(std::numeric_limits<U_>::min()) &&  \
                         n_ <= static_cast<long long>(std::numeric_limits<U_>::max());    \
            v = fits_ ? static_cast<E>(static_cast<U_>(n_)) : static_cast<E>(0);          \
        } else {                                                                          \
            v = static_cast<E>(0);                                                        \
        }                                                                                 \
    }
