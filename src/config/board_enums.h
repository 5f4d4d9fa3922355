#pragma once
// Square colours and what a square carries, shared by the board, the configuration and the art.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

// A square's colour. There is no member 0: a field that was never set reads 0. Stored (saved
// games, configuration) as its number; the names are for logs and text lookups.
enum class pentominoColor : int32_t {
    Color_1 = 1,
    Color_2 = 2,
    Color_3 = 3,
    Color_4 = 4,
    Color_5 = 5,
    Color_6 = 6,
};

template <>
struct EnumNameTable<pentominoColor> {
    static constexpr std::pair<pentominoColor, std::string_view> entries[] = {
        {pentominoColor::Color_1, "Color_1"}, {pentominoColor::Color_2, "Color_2"},
        {pentominoColor::Color_3, "Color_3"}, {pentominoColor::Color_4, "Color_4"},
        {pentominoColor::Color_5, "Color_5"}, {pentominoColor::Color_6, "Color_6"},
    };
};

// JSON by number; a name is accepted on read so hand-written data may use either.
inline void to_json(nlohmann::json& j, const pentominoColor& v) { j = static_cast<int32_t>(v); }
inline void from_json(const nlohmann::json& j, pentominoColor& v) {
    if (j.is_number_integer()) {
        v = static_cast<pentominoColor>(j.get<int32_t>());
    } else if (j.is_string()) {
        TryParseEnum(j.get_ref<const std::string&>(), v);
    } else {
        v = static_cast<pentominoColor>(0);
    }
}

// What a square carries; written in JSON by name.
enum class COLLECTABLE : int32_t {
    NONE = 0,
    ROTATE = 1,
    COIN = 2,
    STAR = 3,
};

TESSERA_ENUM_NAMES(COLLECTABLE, {COLLECTABLE::NONE, "NONE"}, {COLLECTABLE::ROTATE, "ROTATE"},
                   {COLLECTABLE::COIN, "COIN"}, {COLLECTABLE::STAR, "STAR"})

}  // namespace tessera
