#pragma once
// A CPU-side picture: 8-bit RGBA, rows top to bottom, 4 bytes a pixel in R, G, B, A order.
// Procedural art is drawn into these; the renderer turns them into textures.
#include <cstdint>
#include <vector>

namespace tessera {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace tessera
