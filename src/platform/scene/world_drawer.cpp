/*
 * Turns the enabled sprites and texts into renderer calls, once per Draw. Draw gathers what the
 * quality level shows into one list, sorts it, converts each item from world units to pixels
 * through the camera, and lays the vignette on top. Textures come from the sprite library, which
 * looks a name up on its first use and remembers the answer, even a failed one.
 */
#include "platform/scene/world_drawer.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/quality_settings.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {

TextureId SpriteLibrary::Get(const std::string& name) {
    if (name.empty()) return 0;
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    std::string path = Assets::Resolve("Art/" + name + ".png");
    if (path.empty()) {
        // Said once: the name is remembered as missing and every later draw is a plain box.
        std::string roots;
        for (const std::string& root : Assets::Roots()) roots += (roots.empty() ? "" : ", ") + root;
        TLOG_ERROR("Sprites: the sprite \"" << name << "\" is missing (no Art/" << name << ".png under "
                                           << (roots.empty() ? "any asset folder" : roots)
                                           << "); it is drawn as a plain box");
    }
    TextureId id = path.empty() ? 0 : renderer_.LoadTexture(path);
    // A 0 is stored too, so a failed name is not tried again until Put replaces it.
    ids_.emplace(name, id);
    return id;
}

// Asking for the size loads the texture if it was not loaded yet.
Vec2i SpriteLibrary::Size(const std::string& name) { return renderer_.TextureSize(Get(name)); }

void WorldDrawer::Draw(const Camera& camera) {
    items_.clear();
    // Equal sorting orders draw in the order the drawables were enabled; renderers before texts.
    for (SpriteRenderer* s : SpriteRenderer::All()) {
        if (QualitySettings::Shows(s->minQuality)) items_.push_back({s->sortingOrder, s->EnableOrder(), false, s});
    }
    for (WorldText* t : WorldText::All()) {
        // The high bit puts texts behind every sprite number: at equal sorting order a text
        // enabled 3rd still draws after a sprite enabled 7th.
        if (QualitySettings::Shows(t->minQuality)) items_.push_back({t->sortingOrder, t->EnableOrder() | kTextBit, true, t});
    }
    // The seq values are unique, so the result is the same each frame although std::sort is not
    // stable and the lists change order.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    float ppu = camera.PixelsPerUnit();
    for (const Item& item : items_) {
        if (!item.text) {
            auto* s = static_cast<SpriteRenderer*>(item.ptr);
            const Object* o = s->GetObject();
            // Skipped before the texture lookup, so an invisible sprite does not trigger a load.
            if (s->color.a <= 0) continue;
            Vec3 scale = o->LossyScale();
            Vec2 p = camera.WorldToScreen(o->Position());
            SpriteDraw d;
            d.texture = sprites_.Get(s->sprite);
            d.x = p.x;
            d.y = p.y;
            d.w = s->size.x * scale.x * ppu;
            d.h = s->size.y * scale.y * ppu;
            // A negative scale mirrors the object; the size is made positive and the mirroring is
            // carried by the flip flags.
            if (d.w < 0) {
                d.w = -d.w;
                d.flipX = true;
            }
            if (d.h < 0) {
                d.h = -d.h;
                d.flipY = true;
            }
            // Exclusive or, so two mirrorings cancel: scale.x -1 together with flipX draws
            // unflipped.
            d.flipX ^= s->flipX;
            d.flipY ^= s->flipY;
            d.rotation = -o->Rotation();  // world turns counter-clockwise, the screen clockwise
            d.tint = s->color;
            if (s->nineSliceBorder > 0) {
                d.useNineSlice = true;
                float b = s->nineSliceBorder;
                // The last value follows ppu, so the border zooms along with the sprite.
                d.nineSlice = {b, b, b, b, ppu / 64.0f};
            }
            renderer_.DrawSprite(d);
        } else {
            auto* t = static_cast<WorldText*>(item.ptr);
            if (t->text.empty() || t->color.a <= 0) continue;
            const Object* o = t->GetObject();
            Vec2 p = camera.WorldToScreen(o->Position());
            TextDraw d;
            d.text = t->text;
            // Only the vertical scale counts; a horizontal stretch of the object does not widen
            // its text.
            d.size = t->fontSize * o->LossyScale().y * ppu;
            d.bold = t->bold;
            d.color = t->color;
            d.x = p.x;
            d.y = p.y;
            // Relies on TextAnchor listing three columns per row: LowerCenter is 7, giving column
            // 7 % 3 = 1 and row 7 / 3 = 2.
            int a = static_cast<int>(t->anchor);
            d.alignH = static_cast<TextAlignH>(a % 3);
            d.alignV = static_cast<TextAlignV>(a / 3);
            d.outline = t->outline;
            d.outlineColor = t->outlineColor;
            // Six percent of the text size but at least one pixel: 50 gives 3, 10 gives 1.
            d.outlineWidth = std::max(1.0f, d.size * 0.06f);
            if (d.size >= 1) renderer_.DrawText(d);
        }
    }
    if (QualitySettings::postProcessing) {
        // One stretched sprite: darker edges pull the eye to the board, at the cost of one draw.
        const Vec2i out = renderer_.OutputSize();
        SpriteDraw d;
        d.texture = sprites_.Get(kVignetteSprite);
        // Without a vignette texture nothing is drawn, rather than a plain box over the whole
        // picture.
        if (d.texture == 0) return;
        d.pivot = {0, 0};
        d.w = static_cast<float>(out.x);
        d.h = static_cast<float>(out.y);
        renderer_.DrawSprite(d);
    }
}

}  // namespace tessera
