#pragma once
// SoundManager: the background music and the short sound effects.
//
// Each SFX value maps to one Sound (its clip, a volume ceiling MaxVol and a count of the copies
// now playing). A sound overlaps itself up to maxSimultaneousSounds times; with volume
// auto-scaling each new copy plays at 1/n of the requested scale. Music and sound effects are
// switched off independently and both choices are stored:
//   "MusicPreference"  1 on (absent reads as on), 0 off
//   "MutePreference"   1 effects muted, anything else not muted; never touches the music
//
// One instance (Instance()); a second component destroys its object at once. Clips load in Awake
// from "Sounds/<SFX name>.wav" and "Sounds/music_background.wav" on the device the host picked
// (PlatformContext::audio; a silent device stands in when there is none, so the bookkeeping is
// the same everywhere; in a window the host's device opens only after the first frame and hands
// the clips over then, platform/audio/deferred_audio.h). MaxVol values come from the asset "Configs/SoundVolumes" (a missing or
// unreadable asset is logged and every ceiling stays 1).
//
// While enabled the music follows the screens: GAMEOVER pauses it, every other screen resumes
// it. When the app goes to the background both players hold, and continue when it returns.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_players.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"
#include "shell/sound/sfx.h"

namespace tessera {

struct Sound {
    AudioClip clip;
    // Copies of this sound playing now (run-time only).
    int32_t simultaneousPlayCount = 0;
    // The loudest this sound may play (0..1).
    float MaxVol = 1;
};

enum class PlayingState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };
TESSERA_ENUM_NAMES(PlayingState, {PlayingState::Playing, "Playing"}, {PlayingState::Paused, "Paused"},
                   {PlayingState::Stopped, "Stopped"})

class SoundManager : public Component, public SingleInstance<SoundManager> {
public:
    static constexpr const char* kMusicPreferenceKey = "MusicPreference";
    static constexpr const char* kMutePreferenceKey = "MutePreference";
    static constexpr int MUSIC_ON = 1;
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    // A copy counts as playing for this share of its clip's length.
    static constexpr float kOverlapShare = 0.7f;
    static constexpr const char* kVolumesAsset = "Configs/SoundVolumes";
    static constexpr const char* kMusicClip = "Sounds/music_background.wav";

    inline static Event<bool> MuteStatusChanged;   // (isMuted), after the new value is stored
    inline static Event<bool> MusicStatusChanged;  // (isOn)

    // Plays on `device` (null: PlatformContext::audio when the manager wakes).
    explicit SoundManager(AudioDevice* device = nullptr) : device_(device) {}
    ~SoundManager() override;

    // ---- scene data --------------------------------------------------------------------------
    int32_t maxSimultaneousSounds = 9;
    Sound background;
    Sound background_lanuch;  // the track that plays
    Sound button, coin, gameOver, gameOverUI, tick, rewarded, unlock, getPoint, TileBlast, tapToTurn,
        blockSnapBack, blockSelected, popUpOpen, popUpClose, screenshot, blockPlaced, preRevive, revive,
        timerBeep, rotateButton, rotateFilled, newHighScore, cheerupText, bonus, rotateProgress, clear_1,
        clear_2, clear_3, clear_4, clear_5, powerupDraged, powerupButtonPressed, coinsDeduction, outOfMoves;
    PlayingState musicState = PlayingState::Stopped;

    // The sound of a value; null for a value without one.
    Sound* GetSound(SFX sfx);

    // ---- effects -----------------------------------------------------------------------------
    // The sound of `sfx` once (volume auto-scaled, scale 1) or, with `loop`, looped.
    void PlaySFX(SFX sfx, bool loop);
    // Starts the one-shot routine unless `sound` is null or effects are muted.
    void PlaySound(Sound* sound, bool autoScaleVolume = true, float maxVolumeScale = 1);
    // Loops the clip on the effect player at MaxVol (one looped sound at a time).
    void PlaySoundInLoop(Sound* sound);
    // Stops everything the effect player plays, the looped sound included.
    void StopSfx();
    void SetMute(bool mute);
    void ToggleMute();
    static bool IsMuted();

    // ---- music -------------------------------------------------------------------------------
    // Loads the track; plays it (state Playing) only while music is on.
    void PlayMusic(Sound* music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    void ToggleMusic();
    static bool IsMusicOff();
    // A launch track was found among the assets.
    bool HasLaunchMusic() const { return background_lanuch.clip.IsValid(); }

    // Reads MaxVol values from a parsed "Configs/SoundVolumes" document: {"MaxVol": {"BUTTON":
    // 0.6, ..., "music": 0.5}}. Unknown names and values that are not numbers in 0..1 are logged
    // and skipped.
    void ApplyVolumes(const nlohmann::json& doc);

    // The players (tests, diagnostics).
    MusicPlayer* musicPlayer() const { return music_.get(); }
    SfxPlayer* sfxPlayer() const { return sfx_.get(); }
    AudioDevice* device() const { return device_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine PlayOneShot(Sound* sound, bool autoScaleVolume, float maxVolumeScale);
    void LoadClips();
    void LoadVolumes();

    AudioDevice* device_ = nullptr;
    std::unique_ptr<AudioDevice> ownDevice_;  // when the host gave none
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<SfxPlayer> sfx_;
    Subscription screenSubscription_;
    bool heldMusicForBackground_ = false;
};

}  // namespace tessera
