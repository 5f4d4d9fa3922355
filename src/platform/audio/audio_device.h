#pragma once
// Sound output. An AudioDevice loads clips and plays copies of them ("voices"); the players in
// audio_players.h hold the music and sound-effect sources the game talks to.
//
// Backends: MixerAudio (SDL2_mixer, mixer_audio.h) and SilentAudio (silent_audio.h: plays
// nothing, keeps track of what would play). CreateAudioDevice falls back to SilentAudio when no
// sound device opens, so a machine without a sound card runs the same code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessera {

enum class AudioClipKind {
    Effect,  // decoded whole into memory; any number of copies at once
    Music,   // streamed from the file; one at a time
};

// A loaded clip. Copyable handle; id 0 is no clip (a file that did not load).
struct AudioClip {
    uint32_t id = 0;
    float length = 0;  // seconds; 0 when unknown
    AudioClipKind kind = AudioClipKind::Effect;

    bool IsValid() const { return id != 0; }
    explicit operator bool() const { return id != 0; }
    bool operator==(const AudioClip& o) const { return id == o.id; }
};

// One playing copy of a clip; 0 is none.
using VoiceId = uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
    virtual bool IsSilent() const = 0;

    // Loads a WAV clip (Effect) or a music file (Music). A missing or unreadable file gives an
    // invalid clip and one log line; loading the same path and kind again returns the same clip.
    virtual AudioClip LoadClip(const std::string& path, AudioClipKind kind = AudioClipKind::Effect) = 0;
    // The path the clip was loaded from ("" for an invalid clip).
    virtual std::string_view ClipPath(AudioClip clip) const = 0;

    // Starts a copy of the clip at volume 0..1, repeating until stopped when `loop`. A Music clip
    // replaces any music playing. Returns 0 when nothing starts (invalid clip, no free voice).
    virtual VoiceId Play(AudioClip clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Started and not yet finished or stopped (a paused voice is active).
    virtual bool IsActive(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    virtual void StopAll() = 0;

    // Advances the device's clock: SilentAudio ends voices whose clip has run out. Devices that
    // really play follow their own clock and ignore it.
    virtual void Update(double seconds) {}
};

struct AudioOptions {
    bool silent = false;   // headless: no device at all
    std::string driver;    // SDL audio driver ("pulseaudio", "alsa", "dummy"...); empty: SDL chooses
    int frequency = 44100;
    int chunkSize = 1024;  // samples per mix; smaller is lower latency
};

// MixerAudio when a device opens, otherwise (logged) SilentAudio.
std::unique_ptr<AudioDevice> CreateAudioDevice(const AudioOptions& options = {});

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;
    double seconds = 0;
};
// Reads a RIFF WAVE header (format and data size) without decoding the samples.
bool ReadWavInfo(const std::string& path, WavInfo& info);

}  // namespace tessera
