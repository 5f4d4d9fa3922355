// Synthesises every shipped sound of the game into 16-bit mono WAV files.
//
//   gen_sounds OUT_DIR NAME...
//
// Sound-effect files are named after the SFX values that play them; "music_background" is the
// looping menu and in-game track. As with the art tool, the build passes the names it expects
// and the tool insists on drawing exactly those. Output is deterministic.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audio.h"
#include "synth.h"

namespace {

using namespace tessera::synth;

// A soft bell / glass tone: sine with a decaying harmonic modulator.
Tone Bell(float note, float decay, float gain = 1.0f) {
  // The duration is derived from the decay, so callers choose one time: Bell(86, 0.08f) asks for
  // 0.4 s. Callers that feed Arpeggio pass note 0, because there the Bell is only a timbre
  // template and the pitches come from the note list.
  Tone t;
  t.freq = Midi(note);
  t.duration = decay * 5.0f;
  t.attack = 0.002f;
  t.decay = decay;
  t.release = 0.03f;
  t.gain = gain;
  t.fmRatio = 2.0f;
  t.fmIndex = 1.2f;
  // The modulator dies away faster than the tone itself, so the strike is bright and the tail
  // settles towards a plain sine. A decay of 0.28 gives the modulator 0.112.
  t.fmDecay = decay * 0.4f;
  return t;
}

// A quick pitch blip: sine gliding from one pitch to another.
Tone Blip(float fromHz, float toHz, float glide, float decay, float gain = 1.0f) {
  Tone t;
  t.freq = fromHz;
  t.freqEnd = toHz;
  t.glide = glide;
  // Leaves four decays after the glide ends, so the pitch reaches toHz well before the tone stops.
  // The button's blip asks for 0.035 + 4 * 0.022 = 0.123 s, which its caller then trims to 0.09 s.
  t.duration = glide + decay * 4.0f;
  t.attack = 0.002f;
  t.decay = decay;
  t.gain = gain;
  return t;
}

Hiss Click(float centreHz, float decay, float gain, uint32_t seed) {
  Hiss h;
  h.duration = decay * 6.0f + 0.005f;
  h.decay = decay;
  h.gain = gain;
  h.cutoffHz = centreHz;
  h.q = 1.5f;
  h.seed = seed;
  return h;
}

// Noise whose filter sweeps from one frequency to the other. The envelope times are fractions of
// the duration (0.4, 0.35 and 0.2, together 0.95), so changing the length keeps the shape of the
// swell.
Hiss Whoosh(float fromHz, float toHz, float duration, float gain, uint32_t seed) {
  Hiss h;
  h.duration = duration;
  h.attack = duration * 0.4f;
  h.decay = duration * 0.35f;
  h.release = duration * 0.2f;
  h.gain = gain;
  h.cutoffHz = fromHz;
  h.cutoffEndHz = toHz;
  h.q = 1.2f;
  h.seed = seed;
  return h;
}

// Gives a sound its exact final length: a longer buffer loses its tail, a shorter one is padded
// with silence. Call it last, after any reverb, or the reverb tail would change the length again.
// The cut may land on a ringing tail; for one-shot sounds the fade in main smooths that end.
Buffer Cut(Buffer b, float seconds) {
  b.resize(Samples(seconds), 0.0f);
  return b;
}

// ---- Interface ----------------------------------------------------------------------------

Buffer ButtonSound() {
  Buffer b;
  // The buffer starts empty and Mix extends it; its last argument is the start time in seconds.
  // Because main normalises the peak of the finished sound, gains mostly matter relative to the
  // other layers of the same sound.
  Mix(b, Render(Blip(1150, 720, 0.035f, 0.022f)), 0);
  Mix(b, Render(Click(3200, 0.004f, 0.5f, 11)), 0);
  return Cut(b, 0.09f);
}

Buffer Tick() {
  Buffer b;
  // The blip asks for 0.01 + 4 * 0.008 = 0.042 s, so it fits inside the 0.05 s cut.
  Tone t = Blip(1900, 1700, 0.01f, 0.008f);
  Mix(b, Render(t), 0);
  Mix(b, Render(Click(5000, 0.003f, 0.6f, 12)), 0);
  return Cut(b, 0.05f);
}

Buffer PopupOpen() {
  Buffer b;
  Tone t = Blip(320, 920, 0.16f, 0.07f);
  // Replaces the 2 ms attack set by Blip with a slower one, so the popup swells in instead of
  // clicking.
  t.attack = 0.015f;
  Mix(b, Render(t), 0);
  Mix(b, Render(Whoosh(500, 2600, 0.22f, 0.35f, 13)), 0);
  // Starts just before the 0.16 s glide arrives at its top pitch, so the bell marks the end of the
  // rise.
  Mix(b, Render(Bell(86, 0.08f, 0.25f)), 0.15f);
  AddReverb(b, 0.3f);
  return Cut(b, 0.32f);
}

Buffer PopupClose() {
  Buffer b;
  Tone t = Blip(820, 300, 0.14f, 0.06f);
  t.attack = 0.008f;
  Mix(b, Render(t), 0);
  Mix(b, Render(Whoosh(2400, 500, 0.2f, 0.3f, 14)), 0);
  AddReverb(b, 0.2f);
  return Cut(b, 0.26f);
}

Buffer Screenshot() {
  Buffer b;
  Mix(b, Render(Click(2600, 0.012f, 1.0f, 15)), 0);
  Mix(b, Render(Blip(420, 260, 0.02f, 0.01f, 0.5f)), 0);
  // The second half of the shutter: another click and blip 75 ms after the first pair, both lower
  // in pitch, so the ear hears two distinct movements.
  Mix(b, Render(Click(1700, 0.02f, 0.9f, 16)), 0.075f);
  Mix(b, Render(Blip(320, 200, 0.02f, 0.012f, 0.4f)), 0.075f);
  AddReverb(b, 0.25f);
  return Cut(b, 0.3f);
}

Buffer TimerBeep() {
  Buffer b;
  Tone t;
  t.freq = 1318.5f;
  t.duration = 0.12f;
  t.attack = 0.004f;
  t.release = 0.03f;
  Mix(b, Render(t), 0);
  // Reuses the sine's pitch and envelope for a quiet filtered square layer, which adds overtones
  // to the beep. The sine is already rendered, so changing t here does not affect it.
  t.wave = Wave::Square;
  t.lowpassHz = 2600;
  t.gain = 0.18f;
  Mix(b, Render(t), 0);
  return Cut(b, 0.15f);
}

// ---- Pieces -------------------------------------------------------------------------------

Buffer BlockSelected() {
  Buffer b;
  Mix(b, Render(Blip(520, 800, 0.05f, 0.03f)), 0);
  Mix(b, Render(Click(2600, 0.004f, 0.35f, 21)), 0);
  return Cut(b, 0.12f);
}

Buffer BlockPlaced() {
  Buffer b;
  Mix(b, Render(Blip(210, 115, 0.06f, 0.045f)), 0);
  Mix(b, Render(Click(1400, 0.012f, 0.8f, 22)), 0);
  // A quiet triangle knock above the low thud, started 3 ms late so it follows the initial impact.
  Tone tok = Blip(700, 640, 0.02f, 0.025f, 0.3f);
  tok.wave = Wave::Triangle;
  Mix(b, Render(tok), 0.003f);
  return Cut(b, 0.18f);
}

Buffer BlockSnapBack() {
  Buffer b;
  Tone t = Blip(720, 330, 0.14f, 0.06f);
  t.attack = 0.006f;
  Mix(b, Render(t), 0);
  // Copied after the attack is set, so both layers share the same glide and envelope and are heard
  // as one falling voice.
  Tone t2 = t;
  t2.wave = Wave::Triangle;
  t2.gain = 0.25f;
  t2.lowpassHz = 1800;
  Mix(b, Render(t2), 0);
  Mix(b, Render(Whoosh(1800, 600, 0.16f, 0.2f, 23)), 0);
  return Cut(b, 0.22f);
}

Buffer TapToTurn() {
  Buffer b;
  Mix(b, Render(Whoosh(900, 3200, 0.12f, 0.5f, 24)), 0);
  Mix(b, Render(Blip(600, 940, 0.07f, 0.04f, 0.6f)), 0.01f);
  return Cut(b, 0.16f);
}

Buffer GetPoint() {
  Buffer b;
  Tone t = Blip(1320, 1760, 0.04f, 0.035f);
  t.fmRatio = 2.0f;
  t.fmIndex = 0.7f;
  t.fmDecay = 0.03f;
  Mix(b, Render(t), 0);
  return Cut(b, 0.14f);
}

Buffer TileBlast() {
  Buffer b;
  // Built by hand because Click and Whoosh do not set the band. The low-pass cutoff falls from
  // 5000 to 250 Hz, so the blast opens bright and ends as a rumble.
  Hiss boom;
  boom.duration = 0.75f;
  boom.attack = 0.003f;
  boom.decay = 0.22f;
  boom.release = 0.1f;
  boom.band = Band::Low;
  boom.cutoffHz = 5000;
  boom.cutoffEndHz = 250;
  boom.q = 0.8f;
  boom.seed = 25;
  Mix(b, Render(boom), 0);
  Tone thump = Blip(120, 40, 0.25f, 0.16f, 1.2f);
  Mix(b, Render(thump), 0);
  // Two quieter clicks, at 20 and 90 ms, suggest debris after the main burst.
  Mix(b, Render(Click(1600, 0.03f, 0.5f, 26)), 0.02f);
  Mix(b, Render(Click(2400, 0.02f, 0.3f, 27)), 0.09f);
  AddReverb(b, 0.35f);
  return Cut(b, 0.8f);
}

// ---- Rotation -----------------------------------------------------------------------------

Buffer RotateButton() {
  Buffer b;
  Mix(b, Render(Click(3000, 0.005f, 0.7f, 31)), 0);
  // The second click is lower and a little softer, giving the button a two-step ratchet feel while
  // the blip rises between and past them.
  Mix(b, Render(Click(2400, 0.005f, 0.6f, 32)), 0.06f);
  Mix(b, Render(Blip(420, 840, 0.12f, 0.05f, 0.5f)), 0.02f);
  return Cut(b, 0.24f);
}

Buffer RotateProgress() {
  Buffer b;
  Tone t = Blip(900, 1320, 0.05f, 0.035f);
  t.fmRatio = 2.0f;
  t.fmIndex = 0.5f;
  Mix(b, Render(t), 0);
  return Cut(b, 0.12f);
}

Buffer RotateFilled() {
  Buffer b;
  Mix(b, Render(Bell(88, 0.28f)), 0);
  // Seven semitones above the main bell at 88, entering 60 ms later; the bell at 76 sits an octave
  // below the main one and starts with it.
  Mix(b, Render(Bell(95, 0.22f, 0.5f)), 0.06f);
  Mix(b, Render(Bell(76, 0.3f, 0.4f)), 0);
  AddReverb(b, 0.4f);
  return Cut(b, 0.75f);
}

// ---- Coins and rewards --------------------------------------------------------------------

Buffer CoinPair(float first, float second) {
  // Returns the mix uncut, so each caller must apply Cut. The first note lasts 75 ms and the
  // second starts at 70 ms; the 5 ms overlap avoids a gap between them.
  Buffer b;
  Tone a;
  a.wave = Wave::Square;
  a.lowpassHz = 4500;
  a.freq = Midi(first);
  a.duration = 0.075f;
  a.release = 0.01f;
  a.gain = 0.45f;
  Mix(b, Render(a), 0);
  // Inherits the square wave, filter and gain from the first note; only pitch and envelope change.
  // The sine copy below then reinforces the same pitch, and a bell an octave up adds sparkle.
  Tone bb = a;
  bb.freq = Midi(second);
  bb.duration = 0.36f;
  bb.decay = 0.12f;
  bb.release = 0.05f;
  Mix(b, Render(bb), 0.07f);
  Tone body = bb;
  body.wave = Wave::Sine;
  body.gain = 0.6f;
  Mix(b, Render(body), 0.07f);
  Mix(b, Render(Bell(second + 12, 0.1f, 0.2f)), 0.07f);
  AddReverb(b, 0.2f);
  return b;
}

Buffer Coin() { return Cut(CoinPair(83, 88), 0.45f); }           // B5 then E6
Buffer CoinsDeduction() { return Cut(CoinPair(88, 81), 0.45f); }  // E6 then A5, falling

Buffer Rewarded() {
  Buffer b;
  // Five notes 0.07 s apart, so the last one starts at 0.28 s and the pad chord below, at 0.3 s,
  // lands right behind it.
  Arpeggio(b, 0, {72, 76, 79, 84, 88}, 0.07f, Bell(0, 0.22f), 0.92f);
  for (float n : {72.f, 76.f, 79.f, 84.f}) {
    Tone pad;
    pad.wave = Wave::Triangle;
    pad.freq = Midi(n);
    pad.duration = 0.6f;
    pad.attack = 0.03f;
    pad.decay = 0.25f;
    pad.gain = 0.18f;
    Mix(b, Render(pad), 0.3f);
  }
  Hiss shimmer = Whoosh(7000, 9000, 0.6f, 0.08f, 41);
  Mix(b, Render(shimmer), 0.25f);
  AddReverb(b, 0.45f);
  return Cut(b, 0.95f);
}

Buffer Unlock() {
  Buffer b;
  Mix(b, Render(Click(2800, 0.008f, 0.8f, 42)), 0);
  Mix(b, Render(Click(2000, 0.01f, 0.7f, 43)), 0.05f);
  // The two clicks come first as the lock moving, then two bells seven semitones apart as the
  // reward.
  Mix(b, Render(Bell(79, 0.16f)), 0.1f);
  Mix(b, Render(Bell(86, 0.24f)), 0.19f);
  AddReverb(b, 0.4f);
  return Cut(b, 0.65f);
}

Buffer Bonus() {
  Buffer b;
  Arpeggio(b, 0, {84, 86, 88, 91, 93, 96}, 0.045f, Bell(0, 0.14f, 0.8f), 1.0f);
  Mix(b, Render(Whoosh(6000, 10000, 0.4f, 0.07f, 44)), 0.05f);
  AddReverb(b, 0.45f);
  return Cut(b, 0.7f);
}

Buffer NewHighScore() {
  Buffer b;
  Tone brass;
  brass.wave = Wave::Saw;
  brass.lowpassHz = 2600;
  brass.detuneCents = 9;
  brass.attack = 0.01f;
  brass.release = 0.03f;
  brass.gain = 0.5f;
  // Three pickup notes, each 0.11 s long and spaced 0.11 s apart, so the held note starts at 0.33
  // s exactly where the third one ends.
  const float notes[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) {
    brass.freq = Midi(notes[i]);
    brass.duration = 0.11f;
    Mix(b, Render(brass), 0.11f * i);
  }
  // The same tone is reused for the held note. Decay and vibrato are set only now, after the loop,
  // so the short pickup notes stay steady.
  brass.freq = Midi(79);
  brass.duration = 0.8f;
  brass.decay = 0.5f;
  brass.release = 0.2f;
  brass.vibratoHz = 5.5f;
  brass.vibratoCents = 18;
  Mix(b, Render(brass), 0.33f);
  for (float n : {60.f, 64.f, 67.f, 72.f}) {
    Tone chord;
    chord.wave = Wave::Triangle;
    chord.freq = Midi(n);
    chord.duration = 0.85f;
    chord.attack = 0.02f;
    chord.decay = 0.45f;
    chord.release = 0.2f;
    chord.gain = 0.2f;
    Mix(b, Render(chord), 0.33f);
  }
  // Starts 30 ms after the held note and chord, so the bells sparkle over them without hiding
  // their attack.
  Arpeggio(b, 0.36f, {91, 96, 100, 103}, 0.06f, Bell(0, 0.12f, 0.3f), 0.9f);
  AddReverb(b, 0.4f);
  return Cut(b, 1.2f);
}

Buffer CheerupText() {
  Buffer b;
  Mix(b, Render(Whoosh(800, 4000, 0.14f, 0.3f, 45)), 0);
  Tone a;
  a.wave = Wave::Triangle;
  a.freq = Midi(81);
  a.duration = 0.08f;
  a.attack = 0.004f;
  a.gain = 0.7f;
  Mix(b, Render(a), 0.04f);
  Mix(b, Render(Bell(88, 0.12f)), 0.11f);
  // Keeps the triangle wave of the first note and doubles the bell at note 88 in pitch and start
  // time, giving it body.
  Tone c = a;
  c.freq = Midi(88);
  c.duration = 0.25f;
  c.decay = 0.1f;
  Mix(b, Render(c), 0.11f);
  AddReverb(b, 0.3f);
  return Cut(b, 0.45f);
}

// The cheer after a clear grows with its level: more notes, higher, more shimmer and body.
Buffer Clear(int level) {
  Buffer b;
  // The level must be from 1 to 5, since it indexes the lengths table at the end. The root climbs
  // two semitones per level: level 1 starts at note 72, level 5 at note 80.
  const float root = 72.0f + 2.0f * static_cast<float>(level - 1);
  const float steps[] = {0, 4, 7, 12, 16, 19, 24};
  std::vector<float> notes;
  for (int i = 0; i < level + 1; ++i) notes.push_back(root + steps[i]);
  // Higher levels play more notes but closer together. Level 1 has two notes 0.061 s apart; level
  // 5 has six notes 0.045 s apart, so the run grows only from 0.122 to 0.27 s.
  const float step = 0.065f - 0.004f * level;
  Arpeggio(b, 0, notes, step, Bell(0, 0.16f + 0.02f * level, 0.8f), 1.0f);
  Tone lead;
  lead.wave = Wave::Triangle;
  lead.attack = 0.004f;
  lead.duration = 0.1f;
  lead.gain = 0.3f;
  // Plays the same notes at the same times with a triangle, giving the bells a firmer pitch.
  Arpeggio(b, 0, notes, step, lead, 1.0f);
  // One step after the start of the last note, which is where the next note would have come. The
  // later layers are timed from it.
  const float end = step * static_cast<float>(notes.size());
  if (level >= 3) {
    for (float n : {root - 12, root - 5, root, root + 4}) {
      Tone pad;
      pad.wave = Wave::Triangle;
      pad.freq = Midi(n);
      pad.duration = 0.3f + 0.15f * level;
      pad.attack = 0.02f;
      pad.decay = 0.1f * level;
      pad.release = 0.15f;
      pad.gain = 0.12f + 0.02f * level;
      // The chord enters together with the last note of the run.
      Mix(b, Render(pad), end - step);
    }
  }
  if (level >= 4) {
    Mix(b, Render(Blip(150, 55, 0.2f, 0.12f, 0.8f)), 0);
    // The sweep lasts as long as the run, so it builds towards the final chord. Adding the level
    // to the seed gives each level its own noise, and the base of 50 keeps it apart from the
    // shimmer's 60.
    Mix(b, Render(Whoosh(600, 5000, end + 0.05f, 0.25f, 50 + level)), 0);
  }
  if (level >= 2) {
    Mix(b, Render(Whoosh(6000, 11000, 0.3f + 0.1f * level, 0.03f * level, 60 + level)), end);
  }
  if (level == 5) {
    // Continues the run from two octaves above the root: notes 104, 108, 111 and 116 at level 5.
    Arpeggio(b, end, {root + 24, root + 28, root + 31, root + 36}, 0.04f, Bell(0, 0.15f, 0.35f),
             0.9f);
  }
  AddReverb(b, 0.3f + 0.05f * level);
  // Level 1 gets an amount of 0 and level 5 gets 1.6. This runs on the mix with reverb, before the
  // cut and before main sets the peak, so the layer gains above also affect how hard it is driven.
  Saturate(b, 0.4f * static_cast<float>(level - 1));
  const float lengths[] = {0.4f, 0.55f, 0.7f, 0.95f, 1.2f};
  return Cut(b, lengths[level - 1]);
}

// ---- Game flow ----------------------------------------------------------------------------

Buffer GameOver() {
  Buffer b;
  Tone voice;
  voice.wave = Wave::Saw;
  voice.lowpassHz = 1100;
  voice.detuneCents = 7;
  voice.attack = 0.015f;
  voice.release = 0.05f;
  voice.gain = 0.6f;
  // Three falling semitones, each 0.22 s long on a 0.24 s grid, which leaves a short breath
  // between them. The final note follows on the same grid at 3 * 0.24 = 0.72 s.
  const float notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    voice.freq = Midi(notes[i]);
    voice.duration = 0.22f;
    voice.decay = 0.25f;
    Mix(b, Render(voice), 0.24f * i);
  }
  // The last note sags by one more semitone over its whole length. The glide, vibrato and longer
  // release are set only after the loop, so the first three notes hold still.
  voice.freq = Midi(64);
  voice.freqEnd = Midi(63);
  voice.glide = 0.5f;
  voice.duration = 0.5f;
  voice.decay = 0.35f;
  voice.release = 0.12f;
  voice.vibratoHz = 5;
  voice.vibratoCents = 30;
  Mix(b, Render(voice), 0.72f);
  Tone sub;
  sub.freq = Midi(40);
  sub.duration = 0.5f;
  sub.attack = 0.02f;
  sub.decay = 0.3f;
  sub.release = 0.12f;
  sub.gain = 0.5f;
  Mix(b, Render(sub), 0.72f);
  AddReverb(b, 0.35f);
  return Cut(b, 1.2f);
}

Buffer GameOverUi() {
  Buffer b;
  Mix(b, Render(Whoosh(300, 1800, 0.3f, 0.4f, 71)), 0);
  // Four bells struck together as a minor chord at 0.18 s, just after the low thump at 0.16 s.
  for (float n : {57.f, 60.f, 64.f, 69.f}) Mix(b, Render(Bell(n, 0.3f, 0.5f)), 0.18f);
  Mix(b, Render(Blip(110, 70, 0.15f, 0.1f, 0.6f)), 0.16f);
  AddReverb(b, 0.4f);
  return Cut(b, 0.75f);
}

Buffer PreRevive() {
  Buffer b;
  Tone swell;
  swell.wave = Wave::Triangle;
  // Rises one octave over 0.7 s with a long attack, so pitch and loudness climb together.
  swell.freq = Midi(57);
  swell.freqEnd = Midi(69);
  swell.glide = 0.7f;
  swell.duration = 0.8f;
  swell.attack = 0.5f;
  swell.release = 0.25f;
  swell.vibratoHz = 7;
  swell.vibratoCents = 25;
  swell.gain = 0.6f;
  Mix(b, Render(swell), 0);
  // Copies the swell's timing and glides from 64 to 76, staying seven semitones above it all the
  // way up.
  Tone fifth = swell;
  fifth.freq = Midi(64);
  fifth.freqEnd = Midi(76);
  fifth.wave = Wave::Sine;
  fifth.gain = 0.35f;
  Mix(b, Render(fifth), 0);
  Mix(b, Render(Whoosh(800, 6000, 0.7f, 0.15f, 72)), 0);
  Mix(b, Render(Bell(93, 0.15f, 0.5f)), 0.62f);
  AddReverb(b, 0.4f);
  return Cut(b, 0.9f);
}

Buffer Revive() {
  Buffer b;
  // Eleven pentatonic notes 0.032 s apart; the last starts at 0.32 s, so the pads at 0.3 s bloom
  // as the run peaks.
  Arpeggio(b, 0, {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96}, 0.032f, Bell(0, 0.12f, 0.55f),
           1.0f);
  for (float n : {60.f, 64.f, 67.f, 72.f, 76.f}) {
    Tone pad;
    pad.wave = Wave::Triangle;
    pad.freq = Midi(n);
    pad.duration = 0.75f;
    pad.attack = 0.06f;
    pad.decay = 0.4f;
    pad.release = 0.2f;
    pad.gain = 0.16f;
    pad.detuneCents = 8;
    Mix(b, Render(pad), 0.3f);
  }
  Mix(b, Render(Whoosh(5000, 11000, 0.7f, 0.1f, 73)), 0.2f);
  // Glides upwards, unlike the falling thumps elsewhere, so the low end lifts with the run.
  Mix(b, Render(Blip(90, 180, 0.3f, 0.15f, 0.5f)), 0);
  AddReverb(b, 0.45f);
  return Cut(b, 1.1f);
}

Buffer PowerupDraged() {
  Buffer b;
  Tone hum;
  hum.freq = 440;
  hum.freqEnd = 880;
  hum.glide = 0.25f;
  hum.duration = 0.34f;
  hum.attack = 0.04f;
  hum.decay = 0.18f;
  hum.release = 0.05f;
  // A ratio that is not a whole number puts overtones between the usual harmonics, giving the hum
  // an electric edge.
  hum.fmRatio = 1.5f;
  hum.fmIndex = 1.5f;
  hum.fmDecay = 0.15f;
  hum.vibratoHz = 9;
  hum.vibratoCents = 25;
  hum.gain = 0.8f;
  Mix(b, Render(hum), 0);
  Mix(b, Render(Whoosh(2000, 8000, 0.3f, 0.15f, 81)), 0);
  AddReverb(b, 0.3f);
  return Cut(b, 0.36f);
}

Buffer PowerupButtonPressed() {
  Buffer b;
  Tone zap;
  zap.wave = Wave::Square;
  zap.lowpassHz = 2200;
  zap.freq = 300;
  zap.freqEnd = 1200;
  zap.glide = 0.14f;
  zap.duration = 0.22f;
  zap.attack = 0.004f;
  zap.decay = 0.1f;
  zap.gain = 0.45f;
  Mix(b, Render(zap), 0);
  Mix(b, Render(Whoosh(1000, 6000, 0.2f, 0.25f, 82)), 0);
  // Enters just before the 0.14 s glide of the zap reaches its top.
  Mix(b, Render(Bell(84, 0.12f, 0.6f)), 0.12f);
  AddReverb(b, 0.3f);
  return Cut(b, 0.38f);
}

// A countdown loop: tick-tock over a heartbeat and a faint low drone. Every part either has
// whole cycles in the loop (the drone) or rings into the start via the fold, so it repeats
// without a seam.
Buffer OutOfMoves() {
  const float loop = 1.0f;
  // Sized to one loop from the start. Parts that ring past the end lengthen it, and the fold below
  // brings it back to this size.
  Buffer b(Samples(loop), 0.0f);
  Tone drone;
  drone.freq = 55;  // 55 whole cycles per loop
  drone.duration = loop;
  // No fades on the drone: a ramp at either end would be heard as a dip on every repeat.
  drone.attack = 0;
  drone.release = 0;
  drone.gain = 0.12f;
  Mix(b, Render(drone), 0);
  Mix(b, Render(Blip(95, 48, 0.09f, 0.07f, 0.9f)), 0);
  Mix(b, Render(Blip(85, 45, 0.09f, 0.07f, 0.6f)), 0.2f);
  Tone tick = Blip(1500, 1400, 0.01f, 0.012f, 0.45f);
  tick.wave = Wave::Triangle;
  Mix(b, Render(tick), 0.0f);
  // The tock reuses the tick at a lower pitch, half a loop later, so the beat stays even across
  // the loop point.
  tick.freq = 1100;
  tick.freqEnd = 1000;
  Mix(b, Render(tick), 0.5f);
  Mix(b, Render(Click(4000, 0.003f, 0.25f, 91)), 0.0f);
  Mix(b, Render(Click(3000, 0.003f, 0.25f, 92)), 0.5f);
  // Fold first, then add the reverb. The looped reverb treats the buffer as one full cycle, so
  // leftover tail samples would make that cycle too long.
  tessera::audio::FoldIntoLoop(b, Samples(loop));
  AddReverbLooped(b, 0.25f);
  return b;
}

// ---- Music --------------------------------------------------------------------------------

// A calm 96 bpm loop of eight bars: soft pads, an electric-piano arpeggio with echo, a round
// bass, a quiet shaker and, in the second half, a bell melody. Everything that rings past the
// end is folded onto the start, and the echo and reverb run over the loop twice, so the loop
// point cannot be heard.
Buffer Music() {
  // A beat is 0.625 s, a bar 2.5 s and the eight bars 20 s. Every start time below derives from
  // these, so a tempo change moves all parts together.
  const float beat = 60.0f / 96.0f;
  const float bar = beat * 4.0f;
  const int bars = 8;
  const float length = bar * bars;
  Buffer dry(Samples(length), 0.0f);

  struct Chord {
    float bass;
    std::vector<float> notes;
  };
  // One entry per bar. The upper notes stay between 59 and 71, so the chords change with small
  // movements while the bass makes the larger steps. Each entry needs four notes, because the
  // arpeggio pattern indexes 0 to 3.
  const Chord chords[bars] = {
      {48, {60, 64, 67, 71}},  // Cmaj7
      {40, {59, 62, 64, 67}},  // Em7
      {45, {60, 64, 67, 69}},  // Am7
      {41, {60, 64, 65, 69}},  // Fmaj7
      {48, {60, 64, 67, 71}},  // Cmaj7
      {40, {59, 62, 64, 67}},  // Em7
      {41, {60, 64, 65, 69}},  // Fmaj7
      {43, {59, 62, 65, 67}},  // G7
  };

  // The arpeggio and melody get their own buffer so that the echo touches only them; pads, bass
  // and shaker stay in dry.
  Buffer keys(Samples(length), 0.0f);
  for (int i = 0; i < bars; ++i) {
    const float at = bar * i;
    const Chord& c = chords[i];
    for (float n : c.notes) {
      Tone pad;
      pad.wave = Wave::Triangle;
      pad.freq = Midi(n);
      // Lasts 1.2 s beyond its bar, so its long release overlaps the slow attack of the next
      // chord. In the last bar the overlap passes the end of the loop and is folded onto the
      // first.
      pad.duration = bar + 1.2f;
      pad.attack = 0.7f;
      pad.release = 1.4f;
      pad.detuneCents = 7;
      pad.lowpassHz = 1400;
      pad.gain = 0.09f;
      Mix(dry, Render(pad), at);
    }
    for (float when : {0.0f, 2.0f}) {
      Tone bass;
      bass.freq = Midi(c.bass);
      bass.duration = beat * 2.0f;
      bass.attack = 0.01f;
      bass.decay = 0.9f;
      bass.release = 0.2f;
      // The bass plays on the first and third beats, the third being softer.
      bass.gain = when == 0 ? 0.2f : 0.15f;
      bass.fmRatio = 1.0f;
      bass.fmIndex = 0.6f;
      bass.fmDecay = 0.15f;
      Mix(dry, Render(bass), at + beat * when);
    }
    // Arpeggio in eighths over the chord, an octave up, with a gentle accent pattern.
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    // Eighth notes are 0.3125 s apart, while each is set to last 1 s, so neighbouring notes
    // overlap. Even steps are louder.
    for (int k = 0; k < 8; ++k) {
      Tone ep = Bell(c.notes[pattern[k]] + 12, 0.28f, (k % 2 == 0) ? 0.13f : 0.09f);
      ep.fmRatio = 1.0f;
      ep.fmIndex = 0.9f;
      ep.fmDecay = 0.12f;
      ep.duration = 1.0f;
      Mix(keys, Render(ep), at + beat * 0.5f * k);
    }
    // Shaker on the off-beats.
    for (int k = 0; k < 4; ++k) {
      Hiss shaker;
      shaker.duration = 0.08f;
      shaker.attack = 0.006f;
      shaker.decay = 0.025f;
      shaker.band = Band::High;
      shaker.cutoffHz = 7000;
      shaker.gain = 0.05f;
      // Gives all 32 hits their own seed, 200 to 231, so the repeated shaker does not sound like
      // one copied sample.
      shaker.seed = 200 + i * 4 + k;
      Mix(dry, Render(shaker), at + beat * (k + 0.5f));
    }
  }

  // Melody over bars 5 to 8: (bar, beat, note, beats long).
  struct Note {
    int bar;
    float beat;
    float note;
    float beats;
  };
  // Bars count from zero here, so 4 means the fifth bar. The lengths in each bar add up to four
  // beats.
  const Note melody[] = {
      {4, 0.0f, 79, 1.5f}, {4, 1.5f, 76, 1.0f}, {4, 2.5f, 74, 1.5f},
      {5, 0.0f, 76, 1.0f}, {5, 1.0f, 79, 1.0f}, {5, 2.0f, 83, 2.0f},
      {6, 0.0f, 81, 1.5f}, {6, 1.5f, 79, 1.0f}, {6, 2.5f, 76, 1.5f},
      {7, 0.0f, 74, 2.0f}, {7, 2.0f, 71, 1.0f}, {7, 3.0f, 74, 1.0f},
  };
  for (const Note& m : melody) {
    // Longer notes also ring longer: 1 beat gives a decay of 0.4, 2 beats give 0.55.
    Tone bell = Bell(m.note, 0.25f + 0.15f * m.beats, 0.16f);
    bell.fmRatio = 3.0f;
    bell.fmIndex = 1.4f;
    // The extra 1.5 s lets notes ring into each other. The last one starts at 19.375 s and is set
    // to last 2.125 s, so it passes the 20 s end and relies on the fold.
    bell.duration = beat * m.beats + 1.5f;
    bell.release = 0.6f;
    Mix(keys, Render(bell), bar * m.bar + beat * m.beat);
  }

  const size_t loopLength = Samples(length);
  tessera::audio::FoldIntoLoop(keys, loopLength);
  // The delay is three quarters of a beat, about 0.47 s, so echoes fall between the eighth notes.
  // It runs after the fold because it wraps around the loop.
  AddEchoLooped(keys, beat * 0.75f, 0.35f, 0.35f);
  tessera::audio::FoldIntoLoop(dry, loopLength);
  // Both buffers have been folded to loopLength, which is what makes indexing keys by the size of
  // dry valid.
  for (size_t i = 0; i < dry.size(); ++i) dry[i] += keys[i];
  AddReverbLooped(dry, 0.5f, 0.86f);
  return dry;
}

// ---- Registry ---------------------------------------------------------------------------

struct Sound {
  const char* name;
  // A plain function pointer, so an entry may be a function or a lambda without captures. The
  // clears use lambdas to fix their level argument.
  Buffer (*make)();
  bool loops = false;     // loops keep their exact ends: no fades
  float peakDb = -3.0f;   // the small clears sit a little lower so the big ones feel bigger
};

// The names are both file names and the keys checked against the command line, so each must be
// unique, and adding a sound here also means adding it to the build's list.
const Sound kSounds[] = {
    {"BUTTON", ButtonSound, false},
    {"COIN", Coin, false},
    {"GAME_OVER", GameOver, false},
    {"GAMEOVER_UI", GameOverUi, false},
    {"TICK", Tick, false},
    {"REWARDED", Rewarded, false},
    {"UNLOCK", Unlock, false},
    {"GET_POINT", GetPoint, false},
    {"TILE_BLAST", TileBlast, false},
    {"TAP_TO_TURN", TapToTurn, false},
    {"BLOCK_SNAP_BACK", BlockSnapBack, false},
    {"BLOCK_SELECTED", BlockSelected, false},
    {"POPUP_OPEN", PopupOpen, false},
    {"POPUP_CLOSE", PopupClose, false},
    {"SCREENSHOT", Screenshot, false},
    {"BLOCK_PLACED", BlockPlaced, false},
    {"PRE_REVIVE", PreRevive, false},
    {"REVIVE", Revive, false},
    {"TIMER_BEEP", TimerBeep, false},
    {"ROTATE_BUTTON", RotateButton, false},
    {"ROTATE_FILLED", RotateFilled, false},
    {"NEW_HIGHSCORE", NewHighScore, false},
    {"CHEERUP_TEXT", CheerupText, false},
    {"BONUS", Bonus, false},
    {"ROTATE_PROGRESS", RotateProgress, false},
    {"CLEAR_1", [] { return Clear(1); }, false, -5.0f},
    {"CLEAR_2", [] { return Clear(2); }, false, -4.5f},
    {"CLEAR_3", [] { return Clear(3); }, false, -4.0f},
    {"CLEAR_4", [] { return Clear(4); }, false, -3.5f},
    {"CLEAR_5", [] { return Clear(5); }, false, -3.0f},
    {"POWERUP_DRAGED", PowerupDraged, false},
    {"POWERUP_BUTTON_PRESSED", PowerupButtonPressed, false},
    {"COINS_DEDUCTION", CoinsDeduction, false},
    {"OUT_OF_MOVES", OutOfMoves, true},
    {"music_background", Music, true},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sounds OUT_DIR NAME...\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  // Repeated names collapse into one. With only OUT_DIR given the set is empty, and each known
  // sound is then reported as unlisted.
  std::set<std::string> wanted(argv + 2, argv + argc);
  std::set<std::string> known;
  for (const Sound& s : kSounds) known.insert(s.name);

  bool ok = true;
  for (const std::string& name : wanted) {
    if (!known.count(name)) {
      std::fprintf(stderr, "gen_sounds: no sound for '%s'\n", name.c_str());
      ok = false;
    }
  }
  // The check runs in both directions and collects every mismatch before stopping, so one run
  // shows the whole difference. Nothing has been written at that point.
  for (const std::string& name : known) {
    if (!wanted.count(name)) {
      std::fprintf(stderr, "gen_sounds: '%s' is made but not listed by the build\n", name.c_str());
      ok = false;
    }
  }
  if (!ok) return 1;

  std::error_code ec;
  // Uses the overload that does not throw. If the directory cannot be made, the failure shows up
  // when the first file is written.
  std::filesystem::create_directories(outDir, ec);
  for (const Sound& s : kSounds) {
    Buffer samples = s.make();
    // Fades in over 16 samples and out over 8 ms, which hides the hard end left by Cut. It comes
    // before normalising so that the peak is measured on the sound as it will be saved.
    if (!s.loops) tessera::audio::FadeEdges(samples, 16, Samples(0.008f));
    tessera::audio::NormalizePeak(samples, s.peakDb);
    const std::string path = (outDir / (std::string(s.name) + ".wav")).string();
    // The first failed write ends the run with status 1; files already written stay in place.
    if (!tessera::audio::WriteBytes(path, tessera::audio::EncodeWav(samples))) {
      std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
