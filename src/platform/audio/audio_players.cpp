/*
 * Turns the game's play, pause, volume and mute requests into calls on an AudioDevice, remembering
 * the voice ids the device returns. The music source holds one voice, while the effects source
 * holds a list of one-shots and one loop. A stored id may belong to a voice that has already
 * ended, so state queries ask the device, and the one-shot list is pruned before it grows or is
 * counted. Volume and mute are stored apart, which lets unmuting restore the old level.
 */
#include "platform/audio/audio_players.h"

#include <algorithm>

namespace tessera {

namespace {
float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

// ---- MusicPlayer ----

MusicPlayer::~MusicPlayer() { Stop(); }

void MusicPlayer::SetClip(AudioClip clip) {
    // Setting the same clip again leaves its voice playing; Play is what restarts it.
    if (clip.id == clip_.id) return;
    Stop();
    clip_ = clip;
}

void MusicPlayer::Play() {
    if (voice_) device_->Stop(voice_);
    // With no valid clip the voice becomes 0, which the other methods take as nothing to act on.
    voice_ = clip_ ? device_->Play(clip_, Effective(), loop_) : 0;
}

void MusicPlayer::Pause() {
    if (voice_) device_->Pause(voice_);
}

void MusicPlayer::Resume() {
    if (voice_) device_->Resume(voice_);
}

void MusicPlayer::Stop() {
    if (voice_) device_->Stop(voice_);
    voice_ = 0;
}

bool MusicPlayer::IsPlaying() const { return voice_ && device_->IsActive(voice_) && !device_->IsPaused(voice_); }

bool MusicPlayer::IsPaused() const { return voice_ && device_->IsPaused(voice_); }

void MusicPlayer::SetVolume(float volume) {
    volume_ = Clamp01f(volume);
    if (voice_) device_->SetVolume(voice_, Effective());
}

void MusicPlayer::SetMute(bool mute) {
    mute_ = mute;
    if (voice_) device_->SetVolume(voice_, Effective());
}

// ---- SfxPlayer ----

SfxPlayer::~SfxPlayer() { StopAll(); }

void SfxPlayer::Prune() {
    // A paused voice still counts as active, so one-shots held by Pause stay listed for Resume.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& o) { return !device_->IsActive(o.voice); }),
                    oneShots_.end());
}

VoiceId SfxPlayer::PlayOneShot(AudioClip clip, float volumeScale) {
    if (mute_ || !clip) return 0;
    Prune();
    float scale = volumeScale < 0 ? 0 : volumeScale;
    VoiceId voice = device_->Play(clip, Clamp01f(volume_ * scale), false);
    // The scale is kept without the upper clamp so that SetVolume can recompute the level: scale
    // 1.5 plays at 1 under volume 1, and at 0.75 once the volume drops to 0.5.
    if (voice) oneShots_.push_back({voice, scale});
    return voice;
}

void SfxPlayer::PlayLoop(AudioClip clip) {
    if (clip && clip.id == loopClip_.id && loopVoice_ && device_->IsActive(loopVoice_)) return;
    // StopLoop also clears loopClip_, so the new clip must be stored after it. A muted player
    // still starts the loop, at volume 0, ready to be heard on unmute.
    StopLoop();
    loopClip_ = clip;
    if (clip) loopVoice_ = device_->Play(clip, Effective(), true);
}

void SfxPlayer::StopLoop() {
    if (loopVoice_) device_->Stop(loopVoice_);
    loopVoice_ = 0;
    loopClip_ = {};
}

bool SfxPlayer::IsLoopPlaying() const { return loopVoice_ && device_->IsActive(loopVoice_); }

void SfxPlayer::Pause() {
    Prune();
    for (const OneShot& o : oneShots_) device_->Pause(o.voice);
    if (loopVoice_) device_->Pause(loopVoice_);
}

void SfxPlayer::Resume() {
    for (const OneShot& o : oneShots_) device_->Resume(o.voice);
    if (loopVoice_) device_->Resume(loopVoice_);
}

void SfxPlayer::StopAll() {
    for (const OneShot& o : oneShots_) device_->Stop(o.voice);
    oneShots_.clear();
    StopLoop();
}

void SfxPlayer::SetVolume(float volume) {
    volume_ = Clamp01f(volume);
    Prune();
    for (const OneShot& o : oneShots_) device_->SetVolume(o.voice, mute_ ? 0.0f : Clamp01f(volume_ * o.scale));
    if (loopVoice_) device_->SetVolume(loopVoice_, Effective());
}

void SfxPlayer::SetMute(bool mute) {
    mute_ = mute;
    // Reapplies the unchanged volume, which pushes the new mute state to every voice still held.
    SetVolume(volume_);
}

int SfxPlayer::ActiveOneShots() {
    Prune();
    return static_cast<int>(oneShots_.size());
}

}  // namespace tessera
