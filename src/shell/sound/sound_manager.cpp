/*
 * Runs music and effects through two players on one audio device, with a stored on/off choice for
 * each. Awake claims the single instance and settles the device, then creates the players and
 * loads clips and volumes; Start applies the stored mute choice. An effect goes from PlaySFX
 * through GetSound either to PlaySound, whose PlayOneShot routine counts overlapping copies, or to
 * PlaySoundInLoop. Music moves between Playing, Paused and Stopped in musicState, driven by screen
 * events and ToggleMusic. An application pause holds the players without changing that state.
 */
#include "shell/sound/sound_manager.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "platform/assets.h"
#include "platform/audio/silent_audio.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/storage/prefs.h"
#include "shell/screen_ids.h"

namespace tessera {

SoundManager::~SoundManager() = default;

// There is no default case, so a number cast to SFX that matches no enumerator falls through to
// null. The pointers lead to members and are valid only as long as the manager lives.
Sound* SoundManager::GetSound(SFX sfx) {
    switch (sfx) {
        case SFX::BUTTON: return &button;
        case SFX::COIN: return &coin;
        case SFX::GAME_OVER: return &gameOver;
        case SFX::GAMEOVER_UI: return &gameOverUI;
        case SFX::TICK: return &tick;
        case SFX::REWARDED: return &rewarded;
        case SFX::UNLOCK: return &unlock;
        case SFX::GET_POINT: return &getPoint;
        case SFX::TILE_BLAST: return &TileBlast;
        case SFX::TAP_TO_TURN: return &tapToTurn;
        case SFX::BLOCK_SNAP_BACK: return &blockSnapBack;
        case SFX::BLOCK_SELECTED: return &blockSelected;
        case SFX::POPUP_OPEN: return &popUpOpen;
        case SFX::POPUP_CLOSE: return &popUpClose;
        case SFX::SCREENSHOT: return &screenshot;
        case SFX::BLOCK_PLACED: return &blockPlaced;
        case SFX::PRE_REVIVE: return &preRevive;
        case SFX::REVIVE: return &revive;
        case SFX::TIMER_BEEP: return &timerBeep;
        case SFX::ROTATE_BUTTON: return &rotateButton;
        case SFX::ROTATE_FILLED: return &rotateFilled;
        case SFX::NEW_HIGHSCORE: return &newHighScore;
        case SFX::CHEERUP_TEXT: return &cheerupText;
        case SFX::BONUS: return &bonus;
        case SFX::ROTATE_PROGRESS: return &rotateProgress;
        case SFX::CLEAR_1: return &clear_1;
        case SFX::CLEAR_2: return &clear_2;
        case SFX::CLEAR_3: return &clear_3;
        case SFX::CLEAR_4: return &clear_4;
        case SFX::CLEAR_5: return &clear_5;
        case SFX::POWERUP_DRAGED: return &powerupDraged;
        case SFX::POWERUP_BUTTON_PRESSED: return &powerupButtonPressed;
        case SFX::COINS_DEDUCTION: return &coinsDeduction;
        case SFX::OUT_OF_MOVES: return &outOfMoves;
    }
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------------

void SoundManager::Awake() {
    // A rejected second component stops here with both players still null, which is one reason the
    // methods below test music_ and sfx_.
    if (!ClaimInstance()) return;
    // A device passed to the constructor wins over the host's. After the fallback below device_ is
    // never null, so the players and LoadClips can use it directly.
    if (!device_) device_ = PlatformContext::audio;
    if (!device_) {
        ownDevice_ = std::make_unique<SilentAudio>();
        device_ = ownDevice_.get();
    }
    music_ = std::make_unique<MusicPlayer>(*device_);
    sfx_ = std::make_unique<SfxPlayer>(*device_);
    LoadClips();
    LoadVolumes();
}

void SoundManager::Start() {
    if (IsDuplicate()) return;
    SetMute(IsMuted());
}

void SoundManager::OnEnable() {
    if (IsDuplicate()) return;
    // Several screens other than GAMEOVER in a row do not restart the track: ResumeMusic calls the
    // player only from Paused or Stopped.
    screenSubscription_ = ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS screen) {
        if (screen == SCREENS::GAMEOVER) {
            PauseMusic();
        } else {
            ResumeMusic();
        }
    });
}

void SoundManager::OnDisable() {
    screenSubscription_.Unsubscribe();
    // The one-shot routines stop with the object: their copies must not stay counted, or a sound
    // would stay silent for good once its count had reached the limit.
    for (SFX sfx : kAllSfx) {
        if (Sound* s = GetSound(sfx)) s->simultaneousPlayCount = 0;
    }
}

void SoundManager::OnDestroy() {
    ReleaseInstance();
    // The players stop their voices on the device, which outlives the scene.
    sfx_.reset();
    music_.reset();
}

void SoundManager::OnApplicationPause(bool paused) {
    if (!music_ || !sfx_) return;
    if (paused) {
        // Remembers whether the player was sounding, so the return resumes only what this pause
        // held. musicState is not touched.
        heldMusicForBackground_ = music_->IsPlaying();
        if (heldMusicForBackground_) music_->Pause();
        sfx_->Pause();
    } else {
        if (heldMusicForBackground_) music_->Resume();
        heldMusicForBackground_ = false;
        sfx_->Resume();
    }
}

void SoundManager::LoadClips() {
    const auto started = std::chrono::steady_clock::now();
    std::ostringstream missing;
    int missingCount = 0;
    for (SFX sfx : kAllSfx) {
        const std::string name = EnumName(sfx);
        const std::string path = Assets::Resolve("Sounds/" + name + ".wav");
        if (path.empty()) {
            // The count is tested before it grows, so the first name gets no separator: "COIN,
            // TICK".
            missing << (missingCount++ ? ", " : "") << name;
            continue;
        }
        GetSound(sfx)->clip = device_->LoadClip(path, AudioClipKind::Effect);
    }
    if (missingCount > 0) TLOG_ERROR("sound: " << missingCount << " effect clips are not among the assets: " << missing.str());
    const std::string musicPath = Assets::Resolve(kMusicClip);
    if (musicPath.empty()) {
        TLOG_ERROR("sound: the music \"" << kMusicClip << "\" is not among the assets; the game runs without music");
        return;
    }
    background.clip = device_->LoadClip(musicPath, AudioClipKind::Music);
    background_lanuch.clip = background.clip;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    TLOG_DEBUG("sound: clips loaded on " << device_->Name() << " in " << ms << " ms");
}

void SoundManager::LoadVolumes() {
    std::string text;
    if (!Assets::ReadText(kVolumesAsset, text)) {
        TLOG_INFO("sound: no \"" << kVolumesAsset << "\" asset; every sound plays at full volume");
        return;
    }
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        TLOG_ERROR("sound: \"" << kVolumesAsset << "\" is not valid JSON; every sound plays at full volume");
        return;
    }
    ApplyVolumes(doc);
}

void SoundManager::ApplyVolumes(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("MaxVol") || !doc["MaxVol"].is_object()) {
        TLOG_ERROR("sound: the volume table has no \"MaxVol\" object; volumes unchanged");
        return;
    }
    for (const auto& [name, value] : doc["MaxVol"].items()) {
        // The type test comes first because get<double>() throws on a text or an object. The
        // bounds 0 and 1 themselves are accepted, and a skipped entry keeps its earlier ceiling.
        if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 1.0) {
            TLOG_ERROR("sound: MaxVol of \"" << name << "\" must be a number from 0 to 1; skipped");
            continue;
        }
        const float v = value.get<float>();
        // "music" is no SFX name, so it is handled before the enum lookup and sets both music
        // entries.
        if (name == "music") {
            background.MaxVol = v;
            background_lanuch.MaxVol = v;
            continue;
        }
        SFX sfx{};
        // The round trip through EnumName admits the exact spelling only, whatever else
        // TryParseEnum may accept.
        Sound* sound = TryParseEnum(name, sfx) && EnumName(sfx) == name ? GetSound(sfx) : nullptr;
        if (!sound) {
            TLOG_ERROR("sound: MaxVol names an unknown sound \"" << name << "\"; skipped");
            continue;
        }
        sound->MaxVol = v;
    }
}

// ---- effects -------------------------------------------------------------------------------

void SoundManager::PlaySFX(SFX sfx, bool loop) {
    Sound* sound = GetSound(sfx);
    if (!sound) return;
    if (loop) {
        PlaySoundInLoop(sound);
    } else {
        PlaySound(sound, true, 1);
    }
}

void SoundManager::PlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    if (!sound || IsMuted() || !sfx_) return;
    // Routines stop with the object, so a copy started while it is inactive could not be counted
    // down again.
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(PlayOneShot(sound, autoScaleVolume, maxVolumeScale));
}

// Counts the copy in, plays it, waits, then counts it out. Counting first makes the divisor
// include this copy, so it is at least 1. With MaxVol 0.6 and a requested scale of 1, the first
// copy plays at 0.6 (1 clamped), the second at 0.5 and the third at about 0.33.
Routine SoundManager::PlayOneShot(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    // A copy over the limit is dropped, not queued: with the default of 9, the tenth overlapping
    // one stays silent.
    if (sound->simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    sound->simultaneousPlayCount += 1;
    float scale = maxVolumeScale;
    if (autoScaleVolume) scale /= static_cast<float>(sound->simultaneousPlayCount);
    scale = std::clamp(scale, 0.0f, sound->MaxVol);
    sfx_->PlayOneShot(sound->clip, scale);
    // The place is given back before the clip ends: a clip of 2 seconds frees it after 1.4.
    co_await Wait(kOverlapShare * sound->clip.length);
    // The test keeps the count from falling below zero if it was reset during the wait.
    if (sound->simultaneousPlayCount > 0) sound->simultaneousPlayCount -= 1;
}

void SoundManager::PlaySoundInLoop(Sound* sound) {
    if (!sound || IsMuted() || !sfx_) return;
    // The ceiling is set on the player itself because PlayLoop is given no volume.
    sfx_->SetVolume(sound->MaxVol);
    sfx_->PlayLoop(sound->clip);
}

void SoundManager::StopSfx() {
    if (!sfx_) return;
    sfx_->StopAll();
    // The loop set the player's volume to its own ceiling; later one-shots get their full range back.
    sfx_->SetVolume(1);
}

// Changes the player only; the stored choice that IsMuted reads is left to ToggleMute.
void SoundManager::SetMute(bool mute) {
    if (sfx_) sfx_->SetMute(mute);
}

void SoundManager::ToggleMute() {
    const bool muted = !IsMuted();
    // Stored before the event, so a listener that asks IsMuted() gets the new answer. The player
    // changes only after the listeners have run.
    Prefs::SetInt(kMutePreferenceKey, muted ? MUTED : UN_MUTED);
    MuteStatusChanged.Raise(muted);
    SetMute(muted);
}

bool SoundManager::IsMuted() { return Prefs::GetInt(kMutePreferenceKey, UN_MUTED) == MUTED; }

// ---- music ---------------------------------------------------------------------------------

void SoundManager::PlayMusic(Sound* music, bool loop) {
    if (!music || !music_) return;
    music_->SetClip(music->clip);
    music_->SetLoop(loop);
    music_->SetVolume(music->MaxVol);
    // With music off the track is only prepared. From state Stopped, ToggleMusic can start it
    // later through ResumeMusic.
    if (IsMusicOff()) return;
    music_->Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // A Stopped track keeps its state here, so a later ResumeMusic begins it with Play instead of
    // Resume.
    if (musicState != PlayingState::Playing || !music_) return;
    music_->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    // Testing the stored choice first keeps a screen change from bringing back music that was
    // switched off.
    if (IsMusicOff() || !music_) return;
    if (musicState == PlayingState::Stopped) {
        music_->Play();
    } else if (musicState == PlayingState::Paused) {
        music_->Resume();
    }
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (music_) music_->Stop();
    musicState = PlayingState::Stopped;
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        // Has to be stored before ResumeMusic, which returns at once while IsMusicOff() holds.
        Prefs::SetInt(kMusicPreferenceKey, MUSIC_ON);
        if (musicState == PlayingState::Paused || musicState == PlayingState::Stopped) ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        Prefs::SetInt(kMusicPreferenceKey, MUSIC_OFF);
        // Paused rather than stopped, so switching music on again takes the Resume path.
        if (musicState == PlayingState::Playing) PauseMusic();
        MusicStatusChanged.Raise(false);
    }
}

bool SoundManager::IsMusicOff() { return Prefs::GetInt(kMusicPreferenceKey, MUSIC_ON) == MUSIC_OFF; }

}  // namespace tessera
