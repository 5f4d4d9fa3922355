/*
 * Supplies the rows that the object pool is filled from, each pairing a pooled kind with a
 * function that builds one object of it and a starting count. The builders defined here begin at
 * PoolTemplateRoot, so their objects start inactive, and then gain a text or a sprite. The effects
 * also get a PoolObject with their kind and a time to show; the texts and icons get none here.
 */
#include "play/pool_templates.h"

#include <string>

#include "board/board_templates.h"
#include "platform/scene/sprite_renderer.h"

namespace tessera {
namespace {


Object* TextStandIn(const char* name, const char* text, float size, Object* parent) {
    Object* root = PoolTemplateRoot(name, parent);
    root->AddComponent<WorldText>(text, size, 30);
    return root;
}

Object* SpriteStandIn(const char* name, const char* sprite, Vec2 size, Color tint, Object* parent) {
    Object* root = PoolTemplateRoot(name, parent);
    auto* r = root->AddComponent<SpriteRenderer>(sprite, size, 25);
    r->color = tint;
    return root;
}

Object* ScoreGratitude(Object* parent) { return TextStandIn("ScoreGratitude", "+0", 1.0f, parent); }
Object* ScoreBonus(Object* parent) { return TextStandIn("ScoreBonus", "", 1.6f, parent); }
Object* ScoreMultiplier(Object* parent) { return TextStandIn("ScoreMultiplier", "x", 1.2f, parent); }
Object* CheerUpText(Object* parent) { return TextStandIn("CheerUpText", "", 1.4f, parent); }

Object* MinoClearParticle(Object* parent) {
    Object* o = SpriteStandIn("MinoClearParticle", "star_burst", {2.4f, 2.4f}, Color::White(), parent);
    // The kind given here has to match the row of DefaultObjectToPools that names this builder, or
    // the object would carry the mark of another pool.
    o->AddComponent<PoolObject>(ObjectPoolType::MINO_CLEAR_PARTICLE, PoolLook::clearParticleSeconds, true);
    return o;
}

Object* RotateIcon(Object* parent) {
    return SpriteStandIn("RotateIcon", "icon_rotate", {1.2f, 1.2f}, Color::White(), parent);
}
Object* RotateHolderMark(Object* parent) {
    return SpriteStandIn("RotateHolderMark", "icon_rotate", {1.0f, 1.0f}, Color::White(), parent);
}
Object* CoinIcon(Object* parent) { return SpriteStandIn("CoinIcon", "icon_coin", {1.2f, 1.2f}, Color::White(), parent); }

Object* LineEffectH(Object* parent) {
    // A bar 20 long and 1.2 thick; LineEffectV swaps the two numbers for columns. The alpha of 0.7
    // lets the board show through.
    Object* o = SpriteStandIn("LineClearH", "white", {20.0f, 1.2f}, Color{1, 1, 1, 0.7f}, parent);
    o->AddComponent<PoolObject>(ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, PoolLook::lineEffectSeconds, true);
    return o;
}
Object* LineEffectV(Object* parent) {
    Object* o = SpriteStandIn("LineClearV", "white", {1.2f, 20.0f}, Color{1, 1, 1, 0.7f}, parent);
    o->AddComponent<PoolObject>(ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, PoolLook::lineEffectSeconds, true);
    return o;
}
Object* BombEffect(Object* parent) {
    Object* o = SpriteStandIn("BombEffect", "glow", {6.0f, 6.0f}, Color{1, 0.7f, 0.3f, 0.85f}, parent);
    o->AddComponent<PoolObject>(ObjectPoolType::BOMB_PARTICLE_EFFECT, PoolLook::bombEffectSeconds, true);
    return o;
}

}  // namespace

Object* PoolTemplateRoot(const char* name, Object* parent) {
    Object* root = Object::Create(name, parent);
    // Comes before the callers add their components, so a PoolObject joins an object that is
    // already inactive.
    root->SetActive(false);
    return root;
}

// The rows hold function pointers, so nothing is built until the pool calls them. The starting
// counts add up to 118, of which 60 are MINO_PREFAB and 20 its clear particles.
std::vector<ObjectToPool> DefaultObjectToPools() {
    return {
        {ObjectPoolType::SCORE_GRATITUDE, &ScoreGratitude, 4, {}},
        {ObjectPoolType::SCORE_BONUS, &ScoreBonus, 1, {}},
        {ObjectPoolType::SCORE_MULTIPLIER, &ScoreMultiplier, 2, {}},
        {ObjectPoolType::CHEERUP_TEXT, &CheerUpText, 2, {}},
        {ObjectPoolType::MINO_CLEAR_PARTICLE, &MinoClearParticle, 20, {}},
        {ObjectPoolType::MINO_PREFAB, &MinoTemplate, 60, {}},
        {ObjectPoolType::ROTATE_PREFAB, &RotateIcon, 4, {}},
        {ObjectPoolType::RORATE_HOLDER_PREFAB, &RotateHolderMark, 3, {}},
        {ObjectPoolType::COIN_ANIM_PREFAB, &CoinIcon, 10, {}},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, &LineEffectH, 4, {}},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, &LineEffectV, 4, {}},
        {ObjectPoolType::BOMB_PARTICLE_EFFECT, &BombEffect, 2, {}},
        {ObjectPoolType::MINO_POWERUP_PREFAB, &MinoPowerUpTemplate, 2, {}},
    };
}

}  // namespace tessera
