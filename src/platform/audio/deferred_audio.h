#pragma once
// DeferredAudio: the device the game talks to while the real one is not open yet. Opening a sound
// device (and decoding every clip on it) costs the start of the game time before its first
// picture, so the host opens it once that picture is on screen.
//
// Until Open, a SilentAudio keeps the books: clips get their ids and their lengths (from the WAV
// headers), voices start, pause and end on its clock, and every query answers as a device would.
// Open hands over: every clip is loaded on the real device under the id the game already holds,
// music and looped sounds still playing start there (paused ones paused, at their volume), and
// one-shot sounds are dropped, because their moment has passed. From then on calls go through.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/silent_audio.h"

namespace tessera {

class DeferredAudio final : public AudioDevice {
public:
    DeferredAudio() = default;
    ~DeferredAudio() override;

    // Hands over to `device` (see above). A second call, or a null device, is ignored.
    void Open(std::unique_ptr<AudioDevice> device);
    bool IsOpen() const { return real_ != nullptr; }
    // The device after Open; null before.
    AudioDevice* Real() const { return real_.get(); }

    const char* Name() const override { return real_ ? real_->Name() : "deferred"; }
    bool IsSilent() const override { return real_ ? real_->IsSilent() : true; }

    AudioClip LoadClip(const std::string& path, AudioClipKind kind = AudioClipKind::Effect) override;
    std::string_view ClipPath(AudioClip clip) const override;

    VoiceId Play(AudioClip clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    void StopAll() override;
    void Update(double seconds) override;

private:
    struct Clip {
        std::string path;
        AudioClip ours;  // what the game holds
        AudioClip real;  // the same clip on the real device (invalid before Open, or when it failed there)
    };
    const Clip* FindClip(AudioClip clip) const;
    // Our voice id to the real device's: ids up to voiceBase_ were handed out before Open and
    // reach the real device only when they were carried over.
    VoiceId RealVoice(VoiceId voice) const;

    SilentAudio standIn_;
    std::unique_ptr<AudioDevice> real_;
    std::vector<Clip> clips_;  // ours.id - 1
    std::unordered_map<VoiceId, VoiceId> carried_;
    VoiceId voiceBase_ = 0;
    VoiceId handedOut_ = 0;  // the highest voice id given before Open
};

}  // namespace tessera
