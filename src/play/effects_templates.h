#pragma once
// The pooled effects and texts: their templates and their pool rows.
//
// The composition root gives the pool these templates for the effect kinds:
//   std::vector<ObjectToPool> rows = DefaultObjectToPools();
//   UseEffectTemplates(rows);
//   poolRoot->AddComponent<ObjectPoolingManager>(rows);
//
// Kinds served here: SCORE_GRATITUDE, SCORE_BONUS, SCORE_MULTIPLIER, CHEERUP_TEXT,
// MINO_CLEAR_PARTICLE, LINECLEAR_PARTICLE_EFFECT_H, LINECLEAR_PARTICLE_EFFECT_V,
// BOMB_PARTICLE_EFFECT. Every template builds its root inactive. The clear burst, the line
// effects and the bomb effect play from time 0 and go back to the pool by themselves each time
// they are activated; the banner and the cheer-up text go back after their own delay when
// activated through PoolObject::EnableAndSetActive; the score texts are handed back by
// ScoreManager.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "game/object_pool.h"

namespace tessera {

class WorldText;

// The cheer-up text: a face and a shadow that show the same words.
class CheerUpText : public Component {
public:
    Ref<WorldText> cheerUpText;
    Ref<WorldText> cheerUpTextPart2;

    // Writes the same text into each part that exists.
    void SetText(const std::string& cheerup);
};

// Seconds a banner and a cheer-up text stay before they go back to the pool.
struct EffectDelays {
    inline static float bonusBannerSeconds = 1.7f;
    inline static float cheerUpSeconds = 1.1f;
};

Object* ScoreGratitudeTemplate(Object* parent);
Object* ScoreBonusTemplate(Object* parent);
Object* ScoreMultiplierTemplate(Object* parent);
Object* CheerUpTextTemplate(Object* parent);
Object* MinoClearParticleTemplate(Object* parent);
Object* LineClearHTemplate(Object* parent);
Object* LineClearVTemplate(Object* parent);
Object* BombEffectTemplate(Object* parent);

// One row for each kind served here, with its initial count and no parent.
std::vector<ObjectToPool> EffectObjectToPools();
// Puts these templates into the rows of their kinds (counts and parents stay) and adds a row
// for any of these kinds that has none.
void UseEffectTemplates(std::vector<ObjectToPool>& rows);

}  // namespace tessera
