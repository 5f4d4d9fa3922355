#pragma once
// The game's pool rows: one template per ObjectPoolType. The square kinds use the board's square
// templates; the texts, icons and effects have simple stand-ins until their own subsystems give
// them real looks (replace a row's objectTemplate to do so).
#include <vector>

#include "game/object_pool.h"

namespace tessera {

// Every kind, in ObjectPoolType order, with its initial count and no parent.
std::vector<ObjectToPool> DefaultObjectToPools();

// The root of a pooled template. Built inactive: a PoolObject that returns on activation must
// not schedule a return while the pool is still filling its queue.
Object* PoolTemplateRoot(const char* name, Object* parent);

// Seconds an effect shows before it goes back by itself (line, bomb and clear effects are only
// activated by their callers, never handed back).
struct PoolLook {
    inline static float clearParticleSeconds = 0.5f;
    inline static float lineEffectSeconds = 0.45f;
    inline static float bombEffectSeconds = 0.6f;
};

}  // namespace tessera
