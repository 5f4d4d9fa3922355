#pragma once
// The kinds of objects the pool keeps ready. Values are fixed: scene data and logs refer to them.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

enum class ObjectPoolType : int32_t {
    SCORE_GRATITUDE = 0,              // "+" and the points of a clear
    SCORE_BONUS = 1,                  // all-clear bonus banner
    SCORE_MULTIPLIER = 2,             // the multiplier and "x"
    CHEERUP_TEXT = 3,                 // cheer-up text
    MINO_CLEAR_PARTICLE = 4,          // burst on a cleared square
    MINO_PREFAB = 5,                  // a square of a piece
    ROTATE_PREFAB = 6,                // rotate icon flying to the rotate button
    RORATE_HOLDER_PREFAB = 7,         // rotate marker over a holder
    COIN_ANIM_PREFAB = 8,             // coin icon flying to the wallet
    LINECLEAR_PARTICLE_EFFECT_H = 9,  // horizontal line effect
    LINECLEAR_PARTICLE_EFFECT_V = 10, // vertical line effect
    BOMB_PARTICLE_EFFECT = 11,        // bomb effect
    MINO_POWERUP_PREFAB = 12,         // the square of a power-up piece
};

constexpr int32_t kObjectPoolTypeCount = 13;

TESSERA_ENUM_NAMES(ObjectPoolType,
                   {ObjectPoolType::SCORE_GRATITUDE, "SCORE_GRATITUDE"},
                   {ObjectPoolType::SCORE_BONUS, "SCORE_BONUS"},
                   {ObjectPoolType::SCORE_MULTIPLIER, "SCORE_MULTIPLIER"},
                   {ObjectPoolType::CHEERUP_TEXT, "CHEERUP_TEXT"},
                   {ObjectPoolType::MINO_CLEAR_PARTICLE, "MINO_CLEAR_PARTICLE"},
                   {ObjectPoolType::MINO_PREFAB, "MINO_PREFAB"},
                   {ObjectPoolType::ROTATE_PREFAB, "ROTATE_PREFAB"},
                   {ObjectPoolType::RORATE_HOLDER_PREFAB, "RORATE_HOLDER_PREFAB"},
                   {ObjectPoolType::COIN_ANIM_PREFAB, "COIN_ANIM_PREFAB"},
                   {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, "LINECLEAR_PARTICLE_EFFECT_H"},
                   {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, "LINECLEAR_PARTICLE_EFFECT_V"},
                   {ObjectPoolType::BOMB_PARTICLE_EFFECT, "BOMB_PARTICLE_EFFECT"},
                   {ObjectPoolType::MINO_POWERUP_PREFAB, "MINO_POWERUP_PREFAB"})

}  // namespace tessera
