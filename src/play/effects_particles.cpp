/*
 * Plays short effects that need nothing but activation: EffectFade eases scale, opacity and drift
 * on its own object, and ParticleBurst throws out child sprites that move, resize and fade. Both
 * start in OnEnable, advance in Update by Time::deltaTime and stop in OnDisable, so switching an
 * object off and on replays it. Every step is computed from the elapsed time and stored start
 * values, not from the previous frame, so rounding does not build up and a replay starts afresh.
 */
#include "play/effects_particles.h"

#include <algorithm>
#include <cmath>

#include "platform/quality_settings.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/time.h"

namespace tessera {
namespace {

Color WithAlpha(Color c, float alphaFactor) {
    c.a *= alphaFactor;
    return c;
}

// Mixes the bits so that neighbouring inputs give unrelated results; the unsigned products wrap
// around. Zero stays zero.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t NextBurstSeed() {
    static uint32_t seed = 0x9E3779B9u;
    // One counter serves all bursts, so two started in the same frame still differ. The step is
    // odd, so all 32-bit values come up before one repeats.
    seed += 0x6D2B79F5u;
    return seed;
}

}  // namespace

// ---- EffectFade ----------------------------------------------------------------------------

void EffectFade::CaptureRenderers() {
    // Captured once only: a second capture would take half-faded colours as the base. Components
    // on child objects are not included.
    if (captured_) return;
    captured_ = true;
    for (const auto& c : GetObject()->Components()) {
        if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
            sprites_.emplace_back(s);
            spriteBase_.push_back(s->color);
        } else if (auto* t = dynamic_cast<WorldText*>(c.get())) {
            texts_.emplace_back(t);
            textBase_.push_back(t->color);
            outlineBase_.push_back(t->outlineColor);
        }
    }
}

void EffectFade::Awake() { CaptureRenderers(); }

void EffectFade::SetBaseColor(Color c) {
    // Captures first, because a later capture would append the renderers' own colours. Outlines
    // keep their base; a running effect shows the new colour at its next Update.
    CaptureRenderers();
    for (Color& b : spriteBase_) b = c;
    for (Color& b : textBase_) b = c;
    if (!playing_) Apply(elapsed_);
}

void EffectFade::OnEnable() { Play(); }

void EffectFade::OnDisable() {
    // Cut short (back to the pool early): undo the drift so the next use starts clean.
    if (playing_) GetObject()->SetLocalPosition(restPosition_);
    playing_ = false;
}

void EffectFade::Play() {
    CaptureRenderers();
    // A restart in mid-flight keeps the old rest position. With a drift of 2, the object is
    // already 1.5 away at half time and would otherwise adopt that place.
    if (!playing_) restPosition_ = GetObject()->LocalPosition();
    GetObject()->SetLocalPosition(restPosition_);
    elapsed_ = 0;
    playing_ = true;
    Apply(0);
}

void EffectFade::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= duration) {
        // Clamped so that a long frame still finishes on the exact end values.
        elapsed_ = duration;
        Apply(duration);
        playing_ = false;
        // Back where it started, so a reused object does not creep.
        GetObject()->SetLocalPosition(restPosition_);
        if (deactivateWhenDone) GetObject()->SetActive(false);
        return;
    }
    Apply(elapsed_);
}

void EffectFade::Apply(float t) {
    Object* o = GetObject();
    // Keeps the divisions below defined when duration is 0. A scaleSeconds of 0 spreads the
    // scaling over the whole duration.
    const float total = duration > 0 ? duration : 1e-4f;
    const float scaleSpan = scaleSeconds > 0 ? scaleSeconds : total;
    const float sp = ApplyEase(scaleEase, Clamp01(t / scaleSpan));
    o->SetLocalScale(Vec3::Lerp(fromScale, toScale, sp));

    float alpha = fromAlpha;
    if (t > fadeDelay) {
        // The fade fills the time left after the delay: with duration 1 and delay 0.6, t = 0.8 is
        // halfway before easing.
        const float span = std::max(1e-4f, total - fadeDelay);
        alpha = Lerp(fromAlpha, toAlpha, ApplyEase(fadeEase, Clamp01((t - fadeDelay) / span)));
    }
    // Without drift the position is left alone here, so other code may move the object during the
    // effect.
    if (drift.x != 0 || drift.y != 0 || drift.z != 0) {
        const float dp = ApplyEase(Ease::OutQuad, Clamp01(t / total));
        o->SetLocalPosition(restPosition_ + drift * dp);
    }
    // Asked for at each step, so a changed tint shows during play. It does not affect outlines,
    // which take only the alpha.
    const Color tintColor = tint ? tint() : Color::White();
    for (size_t i = 0; i < sprites_.size(); ++i) {
        if (SpriteRenderer* s = sprites_[i].get()) s->color = WithAlpha(spriteBase_[i] * tintColor, alpha);
    }
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (WorldText* w = texts_[i].get()) {
            w->color = WithAlpha(textBase_[i] * tintColor, alpha);
            w->outlineColor = WithAlpha(outlineBase_[i], alpha);
        }
    }
}

// ---- ParticleBurst -------------------------------------------------------------------------

ParticleBurst* ParticleBurst::Create(Object* parent, const ParticleBurstLook& look) {
    Object* o = Object::Create("Particles", parent);
    auto* burst = o->AddComponent<ParticleBurst>(look);
    burst->BuildParticles();
    return burst;
}

void ParticleBurst::BuildParticles() {
    // Makes repeated calls harmless: Create and Play both come through here, in either order.
    if (!particles_.empty()) return;
    const int count = std::max(0, look.count);
    for (int i = 0; i < count; ++i) {
        Object* p = Object::Create("Particle", GetObject());
        auto* r = p->AddComponent<SpriteRenderer>(look.sprite, Vec2{look.startSize, look.startSize}, look.sortingOrder);
        r->color = look.color;
        p->SetActive(false);
        particles_.push_back({p, {}, {}, look.lifetime});
    }
}

float ParticleBurst::Next01() {
    // Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result can be 0 but
    // never reaches 1.
    return static_cast<float>(Hash(seed_ * 2654435761U + (draws_++) * 97U) & 0xFFFFFF) / 16777216.0f;
}

void ParticleBurst::OnEnable() { Play(); }

void ParticleBurst::OnDisable() {
    playing_ = false;
    for (Particle& p : particles_) {
        if (p.object) p.object->SetActive(false);
    }
}

void ParticleBurst::Play() {
    BuildParticles();
    seed_ = NextBurstSeed();
    draws_ = 0;
    elapsed_ = 0;
    playing_ = true;
    const Color base = look.tint ? look.color * look.tint() : look.color;
    // The quality level decides how many of the particles fly this time; the rest stay hidden.
    const size_t flying = static_cast<size_t>(QualitySettings::ParticleCount(static_cast<int>(particles_.size())));
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        Object* o = p.object.get();
        if (!o) continue;
        if (i >= flying) {
            o->SetActive(false);
            continue;
        }
        // The spread is centred on the direction: 90 degrees with a spread of 60 gives angles from
        // 60 to 120.
        const float angle = (look.directionDegrees + (Next01() - 0.5f) * look.spreadDegrees) * kDegToRad;
        const float speed = Lerp(look.minSpeed, look.maxSpeed, Next01());
        p.start = {(Next01() - 0.5f) * look.emitterSize.x, (Next01() - 0.5f) * look.emitterSize.y, 0};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        // Lives vary from 65 to 100 percent of the lifetime, so the particles do not all vanish
        // together.
        p.life = look.lifetime * Lerp(0.65f, 1.0f, Next01());
        o->SetLocalPosition(p.start);
        o->SetLocalScale(1.0f);
        if (auto* r = o->GetComponent<SpriteRenderer>()) r->color = base;
        o->SetActive(true);
    }
}

size_t ParticleBurst::FlyingCount() const {
    size_t n = 0;
    for (const Particle& p : particles_) n += p.object && p.object->ActiveSelf() ? 1 : 0;
    return n;
}

void ParticleBurst::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    const float t = elapsed_;
    const Color base = look.tint ? look.color * look.tint() : look.color;
    bool any = false;
    for (Particle& p : particles_) {
        Object* o = p.object.get();
        if (!o || !o->ActiveSelf()) continue;
        // Also catches a life of 0 before the division below.
        if (t >= p.life) {
            o->SetActive(false);
            continue;
        }
        any = true;
        const float k = t / p.life;
        // Start, velocity and half gravity times time squared: upward speed 5 with gravity -10 is
        // back at its start height after 1 second.
        o->SetLocalPosition(p.start + p.velocity * t + Vec3{0, 0.5f * look.gravity * t * t, 0});
        // The sprite was created at startSize, so the scale is relative to it: from 0.4 to 0.1,
        // halfway is 0.25, a scale of 0.625.
        const float size = Lerp(look.startSize, look.endSize, k) / std::max(1e-4f, look.startSize);
        o->SetLocalScale(size);
        if (auto* r = o->GetComponent<SpriteRenderer>()) r->color = WithAlpha(base, 1.0f - k * k);
    }
    // Only the updating ends; the burst's own object stays active until its owner switches it off.
    if (!any) playing_ = false;
}

}  // namespace tessera
