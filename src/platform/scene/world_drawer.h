#pragma once
// Draws the world through the main camera: every enabled SpriteRenderer and WorldText that the
// quality level shows, lowest sorting order first (equal orders in the order they were enabled),
// then, with post-processing on, the vignette over the whole output. Sprites are found by name
// as "Art/<name>.png" among the assets and loaded once.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/renderer.h"

namespace tessera {

class Camera;

class SpriteLibrary {
public:
    explicit SpriteLibrary(Renderer& renderer) : renderer_(renderer) {}
    // 0 when there is no such sprite: a missing file is logged once, naming the sprite; a file
    // that does not load is logged once by the renderer.
    TextureId Get(const std::string& name);
    // Registers a texture made in code under a sprite name.
    void Put(const std::string& name, TextureId id) { ids_[name] = id; }
    Vec2i Size(const std::string& name);

private:
    Renderer& renderer_;
    std::unordered_map<std::string, TextureId> ids_;
};

class WorldDrawer {
public:
    WorldDrawer(Renderer& renderer, SpriteLibrary& sprites) : renderer_(renderer), sprites_(sprites) {}
    void Draw(const Camera& camera);

    static constexpr const char* kVignetteSprite = "vignette";

private:
    static constexpr uint64_t kTextBit = uint64_t{1} << 62;
    struct Item {
        int order;
        uint64_t seq;
        bool text;
        void* ptr;
    };
    Renderer& renderer_;
    SpriteLibrary& sprites_;
    std::vector<Item> items_;  // reused every frame
};

}  // namespace tessera
