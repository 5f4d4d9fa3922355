// Small deterministic synthesiser for the build-time sound generator: oscillators with pitch
// glides, vibrato and bell-like phase modulation, filtered noise, and a room reverb and echo.
// Everything is mono float at 44.1 kHz; noise comes from a seeded generator, so the same
// program always renders the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessera::synth {

using Buffer = std::vector<float>;
constexpr float kRate = 44100.0f;

std::size_t Samples(float seconds);
float Midi(float note);  // frequency of a MIDI note number (69 = A4 = 440 Hz)

// Adds `src` into `dst` from `atSeconds`, growing `dst` as needed.
void Mix(Buffer& dst, const Buffer& src, float atSeconds, float gain = 1.0f);

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
  Wave wave = Wave::Sine;
  float freq = 440;
  float freqEnd = 0;       // glide target; 0 keeps the pitch
  float glide = 0;         // seconds to reach freqEnd (exponential in pitch)
  float duration = 0.3f;
  float attack = 0.003f;
  float decay = 0;         // exponential time constant after the attack; 0 holds full level
  float release = 0.02f;   // linear fade at the end of the duration
  float gain = 1;
  float vibratoHz = 0;
  float vibratoCents = 0;
  float fmRatio = 0;       // sine only: a modulator at freq * ratio gives a bell or e-piano edge
  float fmIndex = 0;
  float fmDecay = 0.1f;    // the modulation fades with this time constant
  float lowpassHz = 0;     // two-pole low-pass; 0 is none
  float detuneCents = 0;   // a second oscillator this far above widens the sound
};
Buffer Render(const Tone& tone);

enum class Band { Low, Pass, High };

struct Hiss {
  float duration = 0.1f;
  float attack = 0.001f;
  float decay = 0.05f;     // exponential time constant; 0 holds full level
  float release = 0.01f;
  float gain = 1;
  Band band = Band::Pass;
  float cutoffHz = 2000;
  float cutoffEndHz = 0;   // sweep target over the duration; 0 keeps the cutoff
  float q = 0.7f;
  uint32_t seed = 1;
};
Buffer Render(const Hiss& hiss);

// Streaming effects; feed samples one by one.
class Reverb {
 public:
  explicit Reverb(float room = 0.82f, float damping = 0.25f);
  float Process(float in);

 private:
  struct Line {
    std::vector<float> data;
    std::size_t at = 0;
    float store = 0;
  };
  std::vector<Line> combs_;
  std::vector<Line> allpasses_;
  float room_;
  float damping_;
};

class Echo {
 public:
  Echo(float delaySeconds, float feedback, float damping = 0.3f);
  float Process(float in);  // returns the delayed signal only

 private:
  std::vector<float> line_;
  std::size_t at_ = 0;
  float feedback_;
  float damping_;
  float store_ = 0;
};

// One-shot: mixes in `wet` of a reverb over the whole buffer (the tail is cut at its end).
void AddReverb(Buffer& buffer, float wet, float room = 0.82f);

// Loops: the effect runs over the loop twice and keeps the second pass, so the tail that rings
// over the loop point is already present at its start and the clip repeats seamlessly.
void AddReverbLooped(Buffer& loop, float wet, float room = 0.82f);
void AddEchoLooped(Buffer& loop, float delaySeconds, float feedback, float wet);

// Soft saturation: scales to a peak of 1, then bends the peaks down so that a dense sound
// carries more loudness at the same peak level. `drive` 0 leaves the sound as it is.
void Saturate(Buffer& buffer, float drive);

// Several notes, one after another `step` seconds apart, each from `proto` at a MIDI note;
// each next note is `gainStep` times as loud as the one before.
void Arpeggio(Buffer& out, float atSeconds, const std::vector<float>& notes, float step,
              Tone proto, float gainStep = 1.0f);

}  // namespace tessera::synth
