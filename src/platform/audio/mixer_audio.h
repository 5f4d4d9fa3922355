#pragma once
// The audio device on SDL2_mixer: Effect clips are Mix_Chunks played on mixer channels (one per
// voice), Music clips are Mix_Music streams on the mixer's single music track.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace tessera {

class MixerAudio final : public AudioDevice {
public:
    // nullptr (logged) when no audio device opens.
    static std::unique_ptr<MixerAudio> Open(const AudioOptions& options = {});
    ~MixerAudio() override;

    const char* Name() const override { return "sdl_mixer"; }
    bool IsSilent() const override { return false; }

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

    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 64;

private:
    MixerAudio() = default;
    int ChannelOf(VoiceId voice) const;  // -1 when the voice is not on a channel any more
    int FreeChannel();

    struct ClipData {
        std::string path;
        AudioClip clip;
        void* chunk = nullptr;  // Mix_Chunk*
        void* music = nullptr;  // Mix_Music*
    };
    std::vector<ClipData> clips_;      // id - 1
    std::vector<std::string> failed_;  // paths that did not load, so that they log once
    std::vector<VoiceId> channelVoice_;  // voice last started on each channel
    VoiceId nextVoice_ = 1;
    VoiceId musicVoice_ = 0;
    bool musicPaused_ = false;
    int frequency_ = 44100;
    int channels_ = 2;
    int bytesPerSample_ = 2;
    bool ownsSubsystem_ = false;
};

}  // namespace tessera
