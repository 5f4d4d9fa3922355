#pragma once
// World-space drawables and colliders. The camera draws every active SpriteRenderer and
// WorldText in sorting order (then creation order), in world units; the object's world
// position is the sprite's centre, its world rotation and scale apply.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace tessera {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteName, Vec2 worldSize = {1, 1}, int order = 0)
        : sprite(std::move(spriteName)), size(worldSize), sortingOrder(order) {}

    // Sprite name as in assets/Art ("mino_3"); empty draws a plain rectangle in `color`.
    std::string sprite;
    Color color = Color::White();
    // Size in world units before the object's scale.
    Vec2 size{1, 1};
    int sortingOrder = 0;
    // Nine-slice border in texture pixels (0: stretch the whole sprite) and its scale on screen.
    float nineSliceBorder = 0;
    bool flipX = false;
    bool flipY = false;
    // The lowest quality level (QualitySettings) at which it is drawn; 0: always.
    int minQuality = 0;

    void SetSprite(std::string name) { sprite = std::move(name); }

    void OnEnable() override;
    void OnDisable() override;
    // Every enabled renderer on an active object (in no set order; EnableOrder() orders them).
    static const std::vector<SpriteRenderer*>& All();
    // Grows each time a renderer or world text is enabled: equal sorting orders draw in it.
    uint64_t EnableOrder() const { return enableOrder_; }

private:
    friend class WorldText;
    uint64_t enableOrder_ = 0;
    int32_t slot_ = -1;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text placed in the world (score popups, health counts on squares).
class WorldText : public Component {
public:
    WorldText() = default;
    explicit WorldText(std::string t, float size = 0.6f, int order = 10)
        : text(std::move(t)), fontSize(size), sortingOrder(order) {}

    std::string text;
    float fontSize = 0.6f;  // em height in world units
    Color color = Color::White();
    bool bold = true;
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.8f};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    int sortingOrder = 10;
    // The lowest quality level (QualitySettings) at which it is drawn; 0: always.
    int minQuality = 0;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<WorldText*>& All();
    uint64_t EnableOrder() const { return enableOrder_; }

private:
    uint64_t enableOrder_ = 0;
    int32_t slot_ = -1;
};

// An axis-aligned box in the object's space, for picking by ray on a layer.
class BoxCollider2D : public Component {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 boxSize, Vec2 boxOffset = {0, 0}) : size(boxSize), offset(boxOffset) {}
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    // True when the world point lies inside the box (with the object's world transform).
    bool Contains(Vec2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    // Every enabled collider on an active object (picking reads this, not the scene).
    static const std::vector<BoxCollider2D*>& All();

private:
    int32_t slot_ = -1;
};

}  // namespace tessera
