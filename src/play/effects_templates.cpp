/*
 * Builds the effect and score text objects the pool hands out, and the rows that pair each kind
 * with its builder. A template makes a root through PoolTemplateRoot and hangs sprites, labels,
 * fades and particle bursts on it; these restart whenever the object is activated, so callers only
 * place and activate it. Colours, sorting orders, quality levels and lifetimes are read while a
 * template runs, so later changes to them miss objects already built. UseEffectTemplates merges
 * the rows into the pool's own list, which has to happen before the pool is created from that
 * list.
 */
#include "play/effects_templates.h"

#include "game/game_manager.h"
#include "platform/scene/sprite_renderer.h"
#include "play/effects_look.h"
#include "play/effects_particles.h"
#include "play/pool_templates.h"

namespace tessera {
namespace {

// Passed as a TintSource, so the colour is looked up when an effect plays and a theme change
// reaches line effects that are already built.
Color LineTint() { return EffectsLook::lineEffect.gridEffectColor; }

// Line effects are put on the middle cell of their line, which on an even board is half a cell
// off the centre; sliding them onto the board's centre along the line makes them span it.
class AlignLineToBoard : public Component {
public:
    explicit AlignLineToBoard(bool isVertical) : vertical(isVertical) {}
    bool vertical;
    // Runs on activation, so the caller has to set the position first; a position set later is not
    // corrected.
    void OnEnable() override {
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->GridPosition()) return;
        const Vec3 centre = gm->GridPosition()->Position();
        Vec3 p = GetObject()->Position();
        // The other coordinate picks the row or column and must stay: a vertical line keeps its x
        // and takes only the centre's y.
        if (vertical) {
            p.y = centre.y;
        } else {
            p.x = centre.x;
        }
        GetObject()->SetPosition(p);
    }
};

WorldText* Label(Object* o, const char* text, float size, Color color, int order) {
    auto* t = o->AddComponent<WorldText>(text, size, order);
    t->color = color;
    t->bold = true;
    t->outline = true;
    return t;
}

// Extras such as glows, rings and rays pass a minQuality of their own, while the main shapes leave
// it at 0.
SpriteRenderer* Sprite(Object* o, const char* sprite, Vec2 size, Color color, int order, int minQuality = 0) {
    auto* r = o->AddComponent<SpriteRenderer>(sprite, size, order);
    r->color = color;
    r->minQuality = minQuality;
    return r;
}

// A scaleSeconds of 0 stretches the scaling over the whole duration. Drift and tint are no
// parameters here; callers set them through the returned pointer.
EffectFade* Fade(Object* o, float duration, Vec3 fromScale, Vec3 toScale, float fromAlpha, float toAlpha,
                 float fadeDelay = 0, float scaleSeconds = 0, Ease scaleEase = Ease::OutQuad) {
    auto* f = o->AddComponent<EffectFade>();
    f->duration = duration;
    f->fromScale = fromScale;
    f->toScale = toScale;
    f->fromAlpha = fromAlpha;
    f->toAlpha = toAlpha;
    f->fadeDelay = fadeDelay;
    f->scaleSeconds = scaleSeconds;
    f->scaleEase = scaleEase;
    return f;
}

Vec3 S(float s) { return {s, s, s}; }

// A horizontal or vertical sweep across the board: a beam that narrows as it fades, a soft
// glow behind it and sparks spread along its length.
Object* LineEffect(const char* name, ObjectPoolType kind, bool vertical, Object* parent) {
    Object* root = PoolTemplateRoot(name, parent);
    // The last argument is true for effects that return by themselves on every activation, and
    // false for the banner and the cheer-up text, which need EnableAndSetActive. The seconds
    // should cover the longest part, here 0.42 s, or the root goes back before it ends.
    root->AddComponent<PoolObject>(kind, PoolLook::lineEffectSeconds, true);
    root->AddComponent<AlignLineToBoard>(vertical);
    // The extra 0.4 lets the centred beam reach 0.2 past the board at each end.
    const float length = EffectsLook::boardSize + 0.4f;
    // Both helpers take length first and width second and swap them for a vertical line, so the
    // numbers below serve both directions: along(length, 1.9f) gives {1.9, length} when vertical.
    auto along = [vertical](float l, float w) { return vertical ? Vec2{w, l} : Vec2{l, w}; };
    auto scale = [vertical](float l, float w) { return vertical ? Vec3{w, l, 1} : Vec3{l, w, 1}; };

    Object* glow = Object::Create("Glow", root);
    Sprite(glow, "glow", along(length + 2, 4.0f), Color{1, 1, 1, 0.55f}, EffectsLook::lineEffectOrder,
           EffectsLook::glowQuality);
    Fade(glow, 0.42f, scale(0.6f, 1.0f), scale(1.0f, 0.4f), 1, 0, 0.05f)->tint = &LineTint;

    Object* beam = Object::Create("Beam", root);
    Sprite(beam, "white", along(length, 1.9f), Color{1, 1, 1, 0.9f}, EffectsLook::lineEffectOrder + 1);
    // The beam reaches its full length in 0.18 s while its thickness shrinks from 1.9 to about
    // 0.23 (1.9 * 0.12). Alpha holds for 0.12 s and fades over the remaining 0.28 s.
    Fade(beam, 0.4f, scale(0.15f, 1.0f), scale(1.0f, 0.12f), 1, 0, 0.12f, 0.18f, Ease::OutCubic)->tint = &LineTint;

    ParticleBurstLook sparks;
    sparks.count = 18;
    sparks.lifetime = 0.42f;
    sparks.minSpeed = 1.5f;
    sparks.maxSpeed = 5.5f;
    sparks.spreadDegrees = 360;
    // Weak gravity keeps the sparks near the line: over 0.42 s it pulls them down only about 0.26
    // units, against about 1.2 with the default of -14.
    sparks.gravity = -3;
    sparks.startSize = 0.5f;
    sparks.endSize = 0.08f;
    sparks.emitterSize = along(length, 0.6f);
    sparks.sortingOrder = EffectsLook::lineEffectOrder + 2;
    sparks.tint = &LineTint;
    // Create builds the particles at once, so the look has to be complete before this call.
    ParticleBurst::Create(root, sparks);
    return root;
}

}  // namespace

// Each part is checked by itself, so a missing shadow does not keep the face from changing.
void CheerUpText::SetText(const std::string& cheerup) {
    if (WorldText* t = cheerUpText.get()) t->text = cheerup;
    if (WorldText* t = cheerUpTextPart2.get()) t->text = cheerup;
}

// Carries neither a PoolObject nor a fade, because ScoreManager hands the score texts back.
Object* ScoreGratitudeTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("ScoreGratitude", parent);
    Label(root, "+0", 1.3f, EffectsLook::scoreTextColor, EffectsLook::scoreTextOrder);
    // At scale 0 an activated text is still invisible; whoever shows it has to scale it up.
    root->SetLocalScale(0.0f);
    return root;
}

Object* ScoreMultiplierTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("ScoreMultiplier", parent);
    Label(root, "2x", 1.4f, EffectsLook::multiplierTextColor, EffectsLook::scoreTextOrder + 1);
    root->SetLocalScale(0.0f);
    return root;
}

Object* ScoreBonusTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("ScoreBonus", parent);
    root->AddComponent<PoolObject>(ObjectPoolType::SCORE_BONUS, EffectDelays::bonusBannerSeconds, false);
    const float life = EffectDelays::bonusBannerSeconds;

    Object* rays = Object::Create("Rays", root);
    Sprite(rays, "star_burst", {10, 10}, Color{1.0f, 0.85f, 0.35f, 0.7f}, EffectsLook::bannerOrder,
           EffectsLook::raysQuality);
    // With a life of 1.7 s the rays pop out in 0.45 s, overshooting slightly through OutBack, stay
    // opaque until 0.935 s and then fade until the banner ends.
    Fade(rays, life, S(0.3f), S(1.25f), 1, 0, life * 0.55f, 0.45f, Ease::OutBack);

    ParticleBurstLook confetti;
    confetti.count = 26;
    // Shorter than the banner's 1.7 s, so the confetti is gone before the root returns to the
    // pool.
    confetti.lifetime = 1.1f;
    confetti.minSpeed = 6;
    confetti.maxSpeed = 14;
    confetti.gravity = -12;
    confetti.startSize = 0.6f;
    confetti.endSize = 0.2f;
    confetti.color = Color{1.0f, 0.9f, 0.45f, 1};
    confetti.sortingOrder = EffectsLook::bannerOrder + 1;
    ParticleBurst::Create(root, confetti);

    Object* title = Object::Create("Title", root);
    Label(title, "ALL CLEAR!", 2.0f, EffectsLook::bonusTextColor, EffectsLook::bannerOrder + 2);
    // Holds until 1.275 s of 1.7, so the title stays readable while the rays behind it are already
    // fading.
    Fade(title, life, S(0.3f), S(1.0f), 1, 0, life * 0.75f, 0.3f, Ease::OutBack);
    return root;
}

Object* CheerUpTextTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("CheerUpText", parent);
    root->AddComponent<PoolObject>(ObjectPoolType::CHEERUP_TEXT, EffectDelays::cheerUpSeconds, false);
    const float life = EffectDelays::cheerUpSeconds;

    Object* shadow = Object::Create("Shadow", root);
    shadow->SetLocalPosition({0.1f, -0.12f, 0});
    WorldText* part2 = Label(shadow, "", 1.8f, EffectsLook::cheerUpShadowColor, EffectsLook::cheerUpOrder);
    part2->minQuality = EffectsLook::textShadowQuality;
    // Same timing, scales and drift as the face below; change both together or the shadow parts
    // from its text. With a life of 1.1 s both hold until 0.66 s and fade while rising 1.2 units.
    Fade(shadow, life, S(0.4f), S(1.0f), 1, 0, life * 0.6f, 0.25f, Ease::OutBack)->drift = {0, 1.2f, 0};

    Object* face = Object::Create("Face", root);
    WorldText* part1 = Label(face, "", 1.8f, EffectsLook::cheerUpColor, EffectsLook::cheerUpOrder + 1);
    Fade(face, life, S(0.4f), S(1.0f), 1, 0, life * 0.6f, 0.25f, Ease::OutBack)->drift = {0, 1.2f, 0};

    auto* cheer = root->AddComponent<CheerUpText>();
    // SetText reaches the labels only through these refs.
    cheer->cheerUpText = part1;
    cheer->cheerUpTextPart2 = part2;
    return root;
}

Object* MinoClearParticleTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("MinoClearParticle", parent);
    // The sparks last longest at 0.45 s; a shorter clearParticleSeconds would cut them off.
    root->AddComponent<PoolObject>(ObjectPoolType::MINO_CLEAR_PARTICLE, PoolLook::clearParticleSeconds, true);

    Object* flash = Object::Create("Flash", root);
    Sprite(flash, "mino_white", {1.9f, 1.9f}, Color{1, 1, 1, 0.9f}, EffectsLook::burstOrder);
    Fade(flash, 0.3f, S(1.0f), S(1.35f), 1, 0);

    Object* ring = Object::Create("Ring", root);
    Sprite(ring, "ring", {1.4f, 1.4f}, Color{1, 0.95f, 0.8f, 0.85f}, EffectsLook::burstOrder + 1,
           EffectsLook::ringQuality);
    // The 0 is there only to reach the ease argument and keeps the scaling on the full 0.38 s. The
    // ring grows to 1.4 * 2.4 = 3.36 units.
    Fade(ring, 0.38f, S(0.8f), S(2.4f), 1, 0, 0.05f, 0, Ease::OutCubic);

    ParticleBurstLook sparks;
    sparks.count = 8;
    sparks.lifetime = 0.45f;
    sparks.minSpeed = 4;
    sparks.maxSpeed = 9;
    sparks.gravity = -16;
    sparks.startSize = 0.55f;
    sparks.endSize = 0.1f;
    sparks.color = EffectsLook::burstColor;
    sparks.sortingOrder = EffectsLook::burstOrder + 2;
    ParticleBurst::Create(root, sparks);
    return root;
}

Object* LineClearHTemplate(Object* parent) {
    return LineEffect("LineClearH", ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, false, parent);
}

Object* LineClearVTemplate(Object* parent) {
    return LineEffect("LineClearV", ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, true, parent);
}

Object* BombEffectTemplate(Object* parent) {
    Object* root = PoolTemplateRoot("BombEffect", parent);
    // The embers run longest at 0.58 s, so bombEffectSeconds should not be below that.
    root->AddComponent<PoolObject>(ObjectPoolType::BOMB_PARTICLE_EFFECT, PoolLook::bombEffectSeconds, true);

    // The 3 by 3 block flashes, a shock ring runs out of it and embers fly.
    Object* block = Object::Create("Block", root);
    // 6 units for 3 squares makes 2 units a square; the size has to follow if the cell size
    // changes.
    Sprite(block, "white", {6, 6}, Color{1, 0.95f, 0.85f, 0.6f}, EffectsLook::burstOrder);
    Fade(block, 0.25f, S(1.0f), S(1.05f), 1, 0);

    Object* glow = Object::Create("Glow", root);
    Sprite(glow, "glow", {7, 7}, EffectsLook::bombColor, EffectsLook::burstOrder + 1, EffectsLook::glowQuality);
    Fade(glow, 0.5f, S(0.6f), S(1.4f), 1, 0, 0.1f, 0, Ease::OutCubic);

    Object* shock = Object::Create("Shock", root);
    Sprite(shock, "ring", {2, 2}, Color{1, 0.9f, 0.7f, 1}, EffectsLook::burstOrder + 2, EffectsLook::ringQuality);
    // The ring grows from 0.8 to 8 units across, so it ends outside the 6 unit block.
    Fade(shock, 0.5f, S(0.4f), S(4.0f), 1, 0, 0.05f, 0, Ease::OutCubic);

    ParticleBurstLook embers;
    embers.count = 26;
    embers.lifetime = 0.58f;
    embers.minSpeed = 6;
    embers.maxSpeed = 15;
    embers.gravity = -10;
    embers.startSize = 0.7f;
    embers.endSize = 0.12f;
    embers.emitterSize = {3, 3};
    embers.color = EffectsLook::bombColor;
    embers.sortingOrder = EffectsLook::burstOrder + 3;
    ParticleBurst::Create(root, embers);
    return root;
}

// UseEffectTemplates works from this list alone, so a new template reaches the pool only once it
// has a row here.
std::vector<ObjectToPool> EffectObjectToPools() {
    return {
        {ObjectPoolType::SCORE_GRATITUDE, &ScoreGratitudeTemplate, 4, {}},
        {ObjectPoolType::SCORE_BONUS, &ScoreBonusTemplate, 1, {}},
        {ObjectPoolType::SCORE_MULTIPLIER, &ScoreMultiplierTemplate, 2, {}},
        {ObjectPoolType::CHEERUP_TEXT, &CheerUpTextTemplate, 2, {}},
        {ObjectPoolType::MINO_CLEAR_PARTICLE, &MinoClearParticleTemplate, 20, {}},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, &LineClearHTemplate, 4, {}},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, &LineClearVTemplate, 4, {}},
        {ObjectPoolType::BOMB_PARTICLE_EFFECT, &BombEffectTemplate, 2, {}},
    };
}

void UseEffectTemplates(std::vector<ObjectToPool>& rows) {
    // Running this twice on the same rows adds nothing, because the second pass finds every kind.
    for (const ObjectToPool& mine : EffectObjectToPools()) {
        bool found = false;
        for (ObjectToPool& row : rows) {
            if (row.objectType != mine.objectType) continue;
            // The loop goes on after a match, so if a kind has several rows each of them gets the
            // template.
            row.objectTemplate = mine.objectTemplate;
            found = true;
        }
        // Appending is left until the inner loop has ended, since growing the vector would
        // invalidate its iterators.
        if (!found) rows.push_back(mine);
    }
}

}  // namespace tessera
