#pragma once
// Small value types of the drawing layer. Colours, float vectors and rectangles come from
// platform/math.h so that the game and the renderer speak the same types.
#include <cstdint>

#include "platform/math.h"

namespace tessera {

// A texture owned by a renderer; 0 is "no texture".
using TextureId = uint32_t;

struct Vec2i {
    int x = 0, y = 0;
    constexpr Vec2i() = default;
    constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Vec2i&) const = default;
};

// Screen rectangles: x, y is the top-left corner in pixels, y grows downward.
using RectF = Rect;

}  // namespace tessera
