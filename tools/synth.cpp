/*
 * Renders sounds into mono sample buffers and shapes them with effects. A tone runs from
 * oscillator through optional low-pass to envelope, while a hiss sends seeded noise through a
 * sweeping filter to the same envelope. Mix adds such buffers into a longer one at a given time,
 * and Arpeggio builds note sequences from that. The reverb and echo keep their history between
 * samples, so samples must be fed in order, with a new object for unrelated sound.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace tessera::synth {

namespace {

constexpr float kTwoPi = 6.28318530717959f;

// Smooths the jump of a naive saw or square so high notes do not alias.
float PolyBlep(float t, float dt) {
  // t is the phase in 0..1 and dt the phase step per sample. The correction acts within one step
  // of the wrap: it climbs to 1 just before it and returns from -1 to 0 after it. A saw at phase 0
  // thus gives -1 + 1 = 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Phase must lie in 0..1. The modulation pm affects the sine alone.
float Oscillate(Wave wave, float phase, float dt, float pm) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase + pm);
    case Wave::Triangle:
      return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case Wave::Saw:
      return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    case Wave::Square: {
      float v = phase < 0.5f ? 1.0f : -1.0f;
      // A square jumps twice per cycle: the rise at phase 0 is corrected here, the fall at 0.5 by
      // the shifted call below with opposite sign.
      v += PolyBlep(phase, dt);
      v -= PolyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
      return v;
    }
  }
  return 0.0f;
}

float Envelope(float t, float duration, float attack, float decay, float release) {
  float amp = 1.0f;
  if (attack > 0 && t < attack) {
    amp = t / attack;
  } else if (decay > 0) {
    // The decay counts from the end of the attack, so it starts at full level and joins the ramp
    // without a step.
    amp = std::exp(-(t - attack) / decay);
  }
  // The release multiplies whatever level is left and reaches 0 at the duration, which avoids a
  // click. With duration 0.3 and release 0.02, the factor at 0.29 is 0.5.
  if (release > 0 && t > duration - release) amp *= std::max(0.0f, (duration - t) / release);
  return amp;
}

class Noise {
 public:
  // A zero state would stay zero through the shifts and xors below, so seed 0 is replaced.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 maps them to -1 up
    // to just below 1.
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// Zero-delay-feedback state-variable filter: stable while its cutoff moves.
class Svf {
 public:
  float Process(float in, float cutoffHz, float q, Band band) {
    // The tangent grows without bound towards half the sample rate, so the cutoff is capped at
    // 0.45 of the rate, 19845 Hz.
    const float g = std::tan(3.14159265f * std::min(cutoffHz, kRate * 0.45f) / kRate);
    const float k = 1.0f / std::max(q, 0.05f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // These two states carry the filter's memory to the next sample. The coefficients are
    // recomputed per call, which lets the cutoff sweep.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (band) {
      case Band::Low:
        return v2;
      case Band::Pass:
        return v1;
      case Band::High:
        return in - k * v1 - v2;
    }
    return v2;
  }

 private:
  float ic1_ = 0;
  float ic2_ = 0;
};

}  // namespace

size_t Samples(float seconds) {
  // Rounds to the nearest sample, and negative times become 0.
  return static_cast<size_t>(std::max(0.0f, seconds) * kRate + 0.5f);
}

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void Mix(Buffer& dst, const Buffer& src, float atSeconds, float gain) {
  const size_t at = Samples(atSeconds);
  // Any gap between the old end and the new start is filled with silence.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

Buffer Render(const Tone& tone) {
  const size_t n = Samples(tone.duration);
  Buffer out(n);
  // Phases are accumulated instead of computed from t, so a changing pitch bends the wave without
  // jumps.
  float phase = 0, phase2 = 0, modPhase = 0, lp1 = 0, lp2 = 0;
  const float detune = std::pow(2.0f, tone.detuneCents / 1200.0f);
  const float lpA = tone.lowpassHz > 0 ? 1.0f - std::exp(-kTwoPi * tone.lowpassHz / kRate) : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float f = tone.freq;
    if (tone.freqEnd > 0 && tone.glide > 0) {
      // Equal times give equal pitch intervals: a glide from 440 to 880 Hz passes about 622 Hz
      // halfway, then holds the target.
      f *= std::pow(tone.freqEnd / tone.freq, std::min(t / tone.glide, 1.0f));
    }
    if (tone.vibratoHz > 0) {
      f *= std::pow(2.0f, tone.vibratoCents / 1200.0f * std::sin(kTwoPi * tone.vibratoHz * t));
    }
    const float dt = f / kRate;
    const float pm = tone.fmIndex > 0
                         ? tone.fmIndex * std::exp(-t / tone.fmDecay) * std::sin(kTwoPi * modPhase)
                         : 0.0f;
    float s = Oscillate(tone.wave, phase, dt, pm);
    if (tone.detuneCents != 0) {
      // Averaging the two oscillators keeps the peak within that of one.
      s = 0.5f * (s + Oscillate(tone.wave, phase2, dt * detune, pm));
    }
    if (tone.lowpassHz > 0) {
      lp1 += lpA * (s - lp1);
      lp2 += lpA * (lp1 - lp2);
      s = lp2;
    }
    out[i] = s * tone.gain * Envelope(t, tone.duration, tone.attack, tone.decay, tone.release);
    phase = std::fmod(phase + dt, 1.0f);
    phase2 = std::fmod(phase2 + dt * detune, 1.0f);
    // The modulator steps in proportion to dt, so it follows glides and vibrato and the timbre
    // keeps its ratio.
    modPhase = std::fmod(modPhase + dt * tone.fmRatio, 1.0f);
  }
  return out;
}

Buffer Render(const Hiss& hiss) {
  const size_t n = Samples(hiss.duration);
  Buffer out(n);
  Noise noise(hiss.seed);
  Svf filter;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float cutoff = hiss.cutoffHz;
    if (hiss.cutoffEndHz > 0) {
      // The sweep is exponential: from 2000 to 500 Hz, the midpoint is 1000 Hz.
      cutoff *= std::pow(hiss.cutoffEndHz / hiss.cutoffHz, t / hiss.duration);
    }
    const float s = filter.Process(noise.Next(), cutoff, hiss.q, hiss.band);
    out[i] = s * hiss.gain * Envelope(t, hiss.duration, hiss.attack, hiss.decay, hiss.release);
  }
  return out;
}

Reverb::Reverb(float room, float damping) : room_(room), damping_(damping) {
  // Unequal delay lengths keep the echoes from piling up at the same moments.
  for (size_t len : {1116u, 1188u, 1277u, 1356u, 1422u, 1491u}) {
    combs_.push_back(Line{std::vector<float>(len, 0.0f)});
  }
  for (size_t len : {556u, 441u}) allpasses_.push_back(Line{std::vector<float>(len, 0.0f)});
}

float Reverb::Process(float in) {
  const float x = in * 0.12f;
  float sum = 0;
  for (Line& c : combs_) {
    const float out = c.data[c.at];
    c.store = out * (1.0f - damping_) + c.store * damping_;
    // room_ is the feedback per round trip and must stay below 1 for the tail to die away. The
    // damped store makes later repeats duller.
    c.data[c.at] = x + c.store * room_;
    c.at = (c.at + 1) % c.data.size();
    sum += out;
  }
  // The combs ran side by side on the same input; these run in series, each smearing the previous
  // result into denser echoes.
  for (Line& a : allpasses_) {
    const float buffered = a.data[a.at];
    const float out = buffered - sum;
    a.data[a.at] = sum + buffered * 0.5f;
    a.at = (a.at + 1) % a.data.size();
    sum = out;
  }
  return sum;
}

Echo::Echo(float delaySeconds, float feedback, float damping)
    : line_(std::max<size_t>(1, Samples(delaySeconds)), 0.0f),
      feedback_(feedback),
      damping_(damping) {}

float Echo::Process(float in) {
  // Reading before writing makes the delay exactly the line length. The first repeat comes back at
  // full level; feedback and damping act from the second on.
  const float out = line_[at_];
  store_ = out * (1.0f - damping_) + store_ * damping_;
  line_[at_] = in + store_ * feedback_;
  at_ = (at_ + 1) % line_.size();
  return out;
}

void AddReverb(Buffer& buffer, float wet, float room) {
  Reverb reverb(room);
  for (float& s : buffer) s += wet * reverb.Process(s);
}

void AddReverbLooped(Buffer& loop, float wet, float room) {
  Reverb reverb(room);
  // This pass only charges the delay lines and its output is dropped.
  for (float s : loop) reverb.Process(s);
  Buffer out(loop.size());
  for (size_t i = 0; i < loop.size(); ++i) out[i] = loop[i] + wet * reverb.Process(loop[i]);
  loop.swap(out);
}

void AddEchoLooped(Buffer& loop, float delaySeconds, float feedback, float wet) {
  Echo echo(delaySeconds, feedback);
  // Charges the line as in the reverb version. In a 2 s loop with a 0.5 s delay, a sound at 1.8 s
  // is heard again at 0.3 s of the kept pass.
  for (float s : loop) echo.Process(s);
  Buffer out(loop.size());
  for (size_t i = 0; i < loop.size(); ++i) out[i] = loop[i] + wet * echo.Process(loop[i]);
  loop.swap(out);
}

void Saturate(Buffer& buffer, float drive) {
  // Drive 0 would make the norm below 1 / 0, and a silent buffer would divide by a zero peak, so
  // both return unchanged.
  if (drive <= 0) return;
  float peak = 0;
  for (float s : buffer) peak = std::max(peak, std::fabs(s));
  if (peak <= 0) return;
  const float norm = 1.0f / std::tanh(drive);
  // The norm brings the peak to exactly full scale. With drive 2, a sample at half the peak
  // becomes tanh(1) / tanh(2), about 0.79.
  for (float& s : buffer) s = std::tanh(drive * s / peak) * norm;
}

void Arpeggio(Buffer& out, float atSeconds, const std::vector<float>& notes, float step,
              Tone proto, float gainStep) {
  float gain = 1.0f;
  for (size_t i = 0; i < notes.size(); ++i) {
    // proto is a private copy, so changing its pitch does not reach the caller. Its other
    // settings, freqEnd included, stay the same for all notes.
    proto.freq = Midi(notes[i]);
    // Notes longer than `step` overlap and add up. A gainStep of 0.8 gives gains 1, 0.8, 0.64.
    Mix(out, Render(proto), atSeconds + step * static_cast<float>(i), gain);
    gain *= gainStep;
  }
}

}  // namespace tessera::synth
