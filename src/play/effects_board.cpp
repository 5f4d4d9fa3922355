/*
 * Builds the board's decorations in code: a background panel with two layers of drifting dots,
 * three flashes and a border glow. The panel, dot and glow animations are tweens created once,
 * paused and kept after they finish, under the ids that GridBackground and VFXManager define, so
 * they can be played again and again. The flashes have no tween; each runs on an EffectFade that
 * starts when its object is activated. Tween callbacks hold references to the objects they change
 * and skip those that are gone.
 */
#include "play/effects_board.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/ref.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween.h"
#include "play/effects_look.h"
#include "play/effects_particles.h"
#include "play/grid_background.h"
#include "play/vfx_manager.h"

namespace tessera {
namespace {

// Dots that rise slowly over the background and fade in and out.
Object* AmbientParticles(const char* name, Object* parent, int count, float dotSize, int minQuality) {
    Object* root = Object::Create(name, parent);
    for (int i = 0; i < count; ++i) {
        Object* dot = Object::Create("Dot", root);
        auto* r = dot->AddComponent<SpriteRenderer>("particle", Vec2{dotSize, dotSize}, EffectsLook::ambientOrder);
        r->color = EffectsLook::ambientParticleTint;
        // Invisible until PlaceAmbient gives the dot a place and an opacity.
        r->color.a = 0;
        r->minQuality = minQuality;
    }
    return root;
}

// One drifting dot: its column and phase are fixed when the board is built, so that the loop,
// which runs every frame of a game, only moves and fades it.
struct AmbientDot {
    Ref<Object> dot;
    Ref<SpriteRenderer> renderer;
    // Both are fractions of 1: column is the place across the board, phase the head start within
    // the loop.
    float column = 0, phase = 0;
};

std::vector<AmbientDot> AmbientDots(Object* root, uint32_t salt) {
    std::vector<AmbientDot> dots;
    if (!root) return dots;
    const size_t n = root->ChildCount();
    dots.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Object* dot = root->Child(i);
        // Spread columns and phases evenly with a golden-ratio step, so no two dots line up.
        AmbientDot d;
        d.dot = dot;
        d.renderer = dot->GetComponent<SpriteRenderer>();
        // The salt keeps the two layers from matching. With salt 1 the first dot gets column 0.755
        // and phase 0.382, the second column 0.081 and phase 0.764.
        d.column = std::fmod(0.137f + static_cast<float>(i * 7 + salt) * 0.618034f, 1.0f);
        d.phase = std::fmod(static_cast<float>(i + salt) * 0.381966f, 1.0f);
        dots.push_back(std::move(d));
    }
    return dots;
}

// `t` (0..1) is the loop's progress; each dot has its own column and phase.
void PlaceAmbient(const std::vector<AmbientDot>& dots, float t) {
    const float half = EffectsLook::boardSize * 0.5f;
    for (const AmbientDot& d : dots) {
        Object* dot = d.dot.get();
        if (!dot) continue;
        // The remainder makes t = 1 equal to t = 0, so the loop restarts without a visible step.
        const float k = std::fmod(t + d.phase, 1.0f);
        // Keeps a margin of 0.6 inside the board: at size 20 both axes run from -9.4 to 9.4, so
        // column 0.755 lies at about x = 4.8.
        dot->SetLocalPosition({(d.column - 0.5f) * 2 * (half - 0.6f), -half + 0.6f + k * (2 * half - 1.2f), 0});
        if (SpriteRenderer* r = d.renderer.get()) {
            // Starts again from the tint each time, or the factors would pile up. The sine is 0 at
            // both ends and 1 halfway, which hides the jump from top to bottom.
            r->color = EffectsLook::ambientParticleTint;
            r->color.a *= std::sin(k * kPi);
        }
    }
}

Object* FlashObject(const char* name, Object* parent, float peak, float seconds) {
    Object* o = Object::Create(name, parent);
    auto* r = o->AddComponent<SpriteRenderer>("white", Vec2{EffectsLook::boardSize, EffectsLook::boardSize},
                                              EffectsLook::flashOrder);
    // The peak has to be in the colour before EffectFade captures it as its base, which happens
    // just once. The fade's alpha multiplies it, so a peak of 0.28 runs from 0.28 to 0.
    r->color = Color{1, 1, 1, peak};
    r->minQuality = EffectsLook::flashQuality;
    auto* fade = o->AddComponent<EffectFade>();
    fade->duration = seconds;
    fade->fromAlpha = 1;
    fade->toAlpha = 0;
    fade->fadeEase = Ease::OutQuad;
    fade->fromScale = {1, 1, 1};
    fade->toScale = {1, 1, 1};
    // The flash switches itself off when done, so that the next activation triggers
    // EffectFade::OnEnable and plays it again.
    fade->deactivateWhenDone = true;
    o->SetActive(false);
    return o;
}

// Four bars along the board's edges; the glow animations drive their opacity.
Object* BorderGlow(Object* parent) {
    Object* root = Object::Create("BorderGlow", parent);
    // With size 20 and width 0.45 the bars are centred at 10.325 and cover 10.1 to 10.55. Their
    // length of 21.1 also reaches 10.55 each way, so they meet at the corners.
    const float half = EffectsLook::boardSize * 0.5f + EffectsLook::borderGlowWidth * 0.5f + 0.1f;
    const float length = EffectsLook::boardSize + 2 * EffectsLook::borderGlowWidth + 0.2f;
    const float w = EffectsLook::borderGlowWidth;
    struct Edge {
        const char* name;
        Vec3 at;
        Vec2 size;
    };
    for (const Edge& e : {Edge{"Top", {0, half, 0}, {length, w}}, Edge{"Bottom", {0, -half, 0}, {length, w}},
                          Edge{"Left", {-half, 0, 0}, {w, length}}, Edge{"Right", {half, 0, 0}, {w, length}}}) {
        Object* bar = Object::Create(e.name, root);
        bar->SetLocalPosition(e.at);
        auto* r = bar->AddComponent<SpriteRenderer>("white", e.size, EffectsLook::borderGlowOrder);
        r->color = Color::Clear();
        r->minQuality = EffectsLook::borderGlowQuality;
    }
    return root;
}

// The colour is passed by pointer and read at each step, so a theme change shows even in an
// existing animation. It must outlive the tween, as the static EffectsLook members do.
void GlowAnimation(Object* glow, const char* id, const Color* color, float seconds, int pulses) {
    std::vector<Ref<SpriteRenderer>> bars;
    for (Object* bar : glow->Children()) bars.emplace_back(bar->GetComponent<SpriteRenderer>());
    Tweens::Value(
        0, 1, seconds,
        [bars, color](float v) {
            for (const Ref<SpriteRenderer>& r : bars) {
                if (!r) continue;
                r->color = *color;
                r->color.a *= v;
            }
        },
        glow)
        .SetEase(Ease::OutQuad)
        .SetLoops(pulses * 2, LoopType::Yoyo)
        .SetId(id)
        .SetAutoKill(false)
        .Pause();
}

}  // namespace

BoardEffects BuildBoardEffects(Object* parent, Vec3 boardCentre, const BoardEffectsOptions& options) {
    BoardEffects fx;

    // Background: a holder that keeps listening, and the panel it shows and hides.
    Object* holder = Object::Create("GridBackground", parent);
    holder->SetPosition(boardCentre);
    Object* panel = options.backgroundObject;
    if (!panel) {
        panel = Object::Create("GridBG", holder);
        auto* sprite = panel->AddComponent<SpriteRenderer>(
            EffectsLook::backgroundSprite, Vec2{EffectsLook::backgroundSize, EffectsLook::backgroundSize},
            EffectsLook::backgroundOrder);
        sprite->nineSliceBorder = EffectsLook::backgroundNineSlice;
        sprite->color = EffectsLook::backgroundTint;
    }
    Object* particles1 = AmbientParticles("GridParticle1", panel, 12, 0.55f, EffectsLook::fineAmbientQuality);
    Object* particles3 = AmbientParticles("GridParticle3", panel, 8, 0.8f, EffectsLook::largeAmbientQuality);
    // Set in world space, since a panel supplied by the caller need not be centred on the board.
    particles1->SetPosition(boardCentre);
    particles3->SetPosition(boardCentre);
    // Shared ownership keeps the list alive for as long as the callback that captures it, without
    // copying the dots along with the callback.
    auto dots1 = std::make_shared<const std::vector<AmbientDot>>(AmbientDots(particles1, 1));
    auto dots3 = std::make_shared<const std::vector<AmbientDot>>(AmbientDots(particles3, 3));
    // Spreads the dots at once; until the loop first runs they would otherwise all sit at the
    // root.
    PlaceAmbient(*dots1, 0);
    PlaceAmbient(*dots3, 0);
    // Only a panel made here is hidden; a supplied one keeps its current state.
    if (!options.backgroundObject) panel->SetActive(false);

    Ref<Object> panelRef = panel;
    // OutBack carries the scale slightly past 1.0 before it settles there.
    Tweens::Value(
        0.94f, 1.0f, 0.35f, [panelRef](float s) { if (panelRef) panelRef->SetLocalScale(s); }, panel)
        .SetEase(Ease::OutBack)
        .SetId(GridBackground::kScaleAnimation)
        .SetAutoKill(false)
        .Pause();
    // Linear easing keeps the rise even across the restart. Over the 18.8 units this layer moves
    // at about 2.1 units a second, the other, at 5.5 seconds, at about 3.4.
    Tweens::Value(0, 1, 9.0f, [dots1](float t) { PlaceAmbient(*dots1, t); }, particles1)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .SetId(GridBackground::kParticles1)
        .SetAutoKill(false)
        .Pause();
    Tweens::Value(0, 1, 5.5f, [dots3](float t) { PlaceAmbient(*dots3, t); }, particles3)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .SetId(GridBackground::kParticles3)
        .SetAutoKill(false)
        .Pause();
    fx.background = holder->AddComponent<GridBackground>();
    fx.background->gridBackground = panel;

    // Effects: flashes over the cells and the glow around the border.
    Object* vfxObject = options.vfxObject ? options.vfxObject : Object::Create("VFX", parent);
    // A supplied VFX object is moved to the centre as well.
    vfxObject->SetPosition(boardCentre);
    Object* mid = FlashObject("GridBGFlashMid", vfxObject, EffectsLook::flashMidAlpha, EffectsLook::flashMidSeconds);
    Object* high = FlashObject("GridBGFlashHigh", vfxObject, EffectsLook::flashHighAlpha, EffectsLook::flashHighSeconds);
    Object* over = FlashObject("GridBGFlashGameOver", vfxObject, EffectsLook::flashGameOverAlpha,
                               EffectsLook::flashGameOverSeconds);
    Object* glow = BorderGlow(vfxObject);
    // Both animations write colour and opacity to the same four bars, so if they overlap, the
    // later write in a frame is the one seen.
    GlowAnimation(glow, VFXManager::kBorderGlowLineClear, &EffectsLook::borderGlowLineClear, 0.2f, 1);
    GlowAnimation(glow, VFXManager::kBorderGlowGameOver, &EffectsLook::borderGlowGameOver, 0.3f, 3);

    fx.vfx = vfxObject->AddComponent<VFXManager>();
    fx.vfx->GridBGFlashMidObject = mid;
    fx.vfx->GridBGFlashHighObject = high;
    fx.vfx->GridBGFlashGameOverObject = over;
    return fx;
}

}  // namespace tessera
