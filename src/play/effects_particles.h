#pragma once
// Small self-playing effect components, restarted from time 0 every time their object is
// activated (pooled effects are only positioned and activated by their callers):
//   EffectFade     scales, drifts and fades its object's sprites and texts over a duration
//   ParticleBurst  throws a handful of soft dots that fall and fade (as many as the quality
//                  level lets fly)
// Both run on game time in Update, so they need no tween and stop cleanly with their object.
// Their random numbers are their own, so effects never shift the game's random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/tween.h"

namespace tessera {

class SpriteRenderer;
class WorldText;

// Where an effect takes its tint from when it plays (a theme colour); null: its own colours.
using TintSource = Color (*)();

class EffectFade : public Component {
public:
    float duration = 0.4f;        // seconds of the whole effect
    float scaleSeconds = 0;       // scale from -> to over this long (0: the whole duration)
    Vec3 fromScale{1, 1, 1};
    Vec3 toScale{1, 1, 1};
    Ease scaleEase = Ease::OutQuad;
    float fromAlpha = 1;
    float toAlpha = 0;
    float fadeDelay = 0;          // alpha holds fromAlpha this long, then eases to toAlpha
    Ease fadeEase = Ease::InQuad;
    Vec3 drift{0, 0, 0};          // local movement over the duration
    bool deactivateWhenDone = false;  // objects that end their own display (board flashes)
    TintSource tint = nullptr;

    // Back to time 0 and playing.
    void Play();
    bool Playing() const { return playing_; }
    float Elapsed() const { return elapsed_; }
    // The colour the effect fades from (alpha included); theme changes set it.
    void SetBaseColor(Color c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply(float t);
    void CaptureRenderers();

    std::vector<Ref<SpriteRenderer>> sprites_;
    std::vector<Ref<WorldText>> texts_;
    std::vector<Color> spriteBase_;
    std::vector<Color> textBase_;
    std::vector<Color> outlineBase_;
    Vec3 restPosition_{};
    bool captured_ = false;
    bool playing_ = false;
    float elapsed_ = 0;
};

struct ParticleBurstLook {
    int count = 10;
    float lifetime = 0.5f;
    float minSpeed = 3;
    float maxSpeed = 8;
    float directionDegrees = 90;  // centre of the throw (90: up)
    float spreadDegrees = 360;    // width of the throw
    float gravity = -14;          // world units per second squared along y
    float startSize = 0.45f;
    float endSize = 0.1f;
    Vec2 emitterSize{0, 0};       // particles start anywhere in this box around the centre
    Color color = Color::White();
    std::string sprite = "particle";
    int sortingOrder = 40;
    TintSource tint = nullptr;
};

class ParticleBurst : public Component {
public:
    ParticleBurst() = default;
    explicit ParticleBurst(ParticleBurstLook l) : look(std::move(l)) {}

    // A child object "Particles" of `parent` carrying a burst with its particles built now.
    static ParticleBurst* Create(Object* parent, const ParticleBurstLook& look);

    ParticleBurstLook look;

    // Restarts the playback from time 0 with fresh directions.
    void Play();
    bool Playing() const { return playing_; }
    float Elapsed() const { return elapsed_; }
    size_t ParticleCount() const { return particles_.size(); }
    // Particles flying now.
    size_t FlyingCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Particle {
        Ref<Object> object;
        Vec3 start;
        Vec3 velocity;
        float life = 1;
    };
    void BuildParticles();
    float Next01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    uint32_t seed_ = 0;
    uint32_t draws_ = 0;
};

}  // namespace tessera
