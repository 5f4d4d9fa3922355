#pragma once
// The two sources the game's sound code talks to, on any AudioDevice (which must outlive them).
//
// Volume and mute work as on a sound source: volume (0..1) scales everything the source plays,
// mute silences it while it keeps playing, so unmuting resumes the sound where it is. Muted
// sources start no new one-shots.
#include <vector>

#include "platform/audio/audio_device.h"

namespace tessera {

// One clip at a time: the background music.
class MusicPlayer {
public:
    explicit MusicPlayer(AudioDevice& device) : device_(&device) {}
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Sets the clip for the next Play; a different clip stops the current one.
    void SetClip(AudioClip clip);
    AudioClip clip() const { return clip_; }
    // Starts the clip from the beginning (again, if it was playing).
    void Play();
    void Play(AudioClip clip) { SetClip(clip); Play(); }
    void Pause();
    void Resume();  // only after Pause
    void Stop();

    bool IsPlaying() const;  // started, not paused, not finished
    bool IsPaused() const;

    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    void SetVolume(float volume);
    float volume() const { return volume_; }
    void SetMute(bool mute);
    bool mute() const { return mute_; }

private:
    float Effective() const { return mute_ ? 0.0f : volume_; }

    AudioDevice* device_;
    AudioClip clip_;
    VoiceId voice_ = 0;
    bool loop_ = true;
    bool mute_ = false;
    float volume_ = 1;
};

// Sound effects: any number of overlapping one-shots, plus one looped clip at a time.
class SfxPlayer {
public:
    explicit SfxPlayer(AudioDevice& device) : device_(&device) { oneShots_.reserve(32); }
    ~SfxPlayer();
    SfxPlayer(const SfxPlayer&) = delete;
    SfxPlayer& operator=(const SfxPlayer&) = delete;

    // Plays the clip once at volumeScale * volume(). Returns the voice, 0 when nothing started
    // (muted, invalid clip, no free voice). The clip's length is clip.length.
    VoiceId PlayOneShot(AudioClip clip, float volumeScale = 1);
    // Loops the clip until StopLoop; replaces another looped clip. The same clip already looping
    // keeps playing.
    void PlayLoop(AudioClip clip);
    void StopLoop();
    bool IsLoopPlaying() const;
    AudioClip loopClip() const { return loopClip_; }

    // Holds and continues everything this player started (the app going to the background).
    void Pause();
    void Resume();
    void StopAll();

    void SetVolume(float volume);
    float volume() const { return volume_; }
    void SetMute(bool mute);
    bool mute() const { return mute_; }

    int ActiveOneShots();  // one-shots still sounding

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    void Prune();
    float Effective() const { return mute_ ? 0.0f : volume_; }

    AudioDevice* device_;
    std::vector<OneShot> oneShots_;
    AudioClip loopClip_;
    VoiceId loopVoice_ = 0;
    bool mute_ = false;
    float volume_ = 1;
};

}  // namespace tessera
