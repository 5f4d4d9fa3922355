#pragma once
// The headless audio device: accepts every call, plays nothing, and keeps the state a real device
// would have so that tests can check what would be heard. Clip lengths are read from the WAV
// headers; Update(seconds) ends voices whose clip has run out (never looped ones).
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace tessera {

class SilentAudio final : public AudioDevice {
public:
    struct Voice {
        VoiceId id = 0;
        AudioClip clip;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        double elapsed = 0;  // seconds played (not counting pauses)
    };
    // One Play call, kept in order (the last kMaxHistory).
    struct PlayRecord {
        VoiceId voice = 0;
        AudioClip clip;
        std::string path;
        float volume = 1;
        bool loop = false;
    };
    static constexpr size_t kMaxHistory = 4096;
    static constexpr size_t kMaxVoices = 64;  // like the mixer's channels

    const char* Name() const override { return "silent"; }
    bool IsSilent() const override { return true; }

    AudioClip LoadClip(const std::string& path, AudioClipKind kind = AudioClipKind::Effect) override;
    std::string_view ClipPath(AudioClip clip) const override;

    VoiceId Play(AudioClip clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override { return Find(voice) != nullptr; }
    bool IsPaused(VoiceId voice) const override;
    void StopAll() override;
    void Update(double seconds) override;

    // Inspection for tests.
    const Voice* Find(VoiceId voice) const;
    const std::vector<Voice>& ActiveVoices() const { return voices_; }
    int ActiveCount(AudioClip clip) const;  // copies of the clip playing or paused
    VoiceId MusicVoice() const { return musicVoice_; }
    const std::deque<PlayRecord>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

private:
    struct ClipInfo {
        std::string path;
        AudioClip clip;
    };
    Voice* FindMutable(VoiceId voice);

    std::vector<ClipInfo> clips_;      // id - 1
    std::vector<std::string> failed_;  // paths that did not load, so that they log once
    std::vector<Voice> voices_;
    std::deque<PlayRecord> history_;
    VoiceId nextVoice_ = 1;
    VoiceId musicVoice_ = 0;
};

}  // namespace tessera
