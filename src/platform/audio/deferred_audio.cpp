#include "platform/audio/deferred_audio.h"

#include <algorithm>

#include "platform/log.h"

namespace tessera {

DeferredAudio::~DeferredAudio() = default;

const DeferredAudio::Clip* DeferredAudio::FindClip(AudioClip clip) const {
    // Ids are positions in clips_ plus one. The returned pointer holds only until LoadClip adds an
    // entry, which can move the vector's contents.
    if (clip.id == 0 || clip.id > clips_.size()) return nullptr;
    return &clips_[clip.id - 1];
}

VoiceId DeferredAudio::RealVoice(VoiceId voice) const {
    if (voice == 0) return 0;
    // With voiceBase_ 7, voice 9 is the real device's voice 2. Voice 3 is looked up in carried_,
    // and gives 0 if it ended, was dropped or did not start there.
    if (voice > voiceBase_) return voice - voiceBase_;
    auto it = carried_.find(voice);
    return it == carried_.end() ? 0 : it->second;
}

void DeferredAudio::Open(std::unique_ptr<AudioDevice> device) {
    if (real_ || !device) return;
    real_ = std::move(device);
    // Every clip is loaded before any voice is moved, since the voices below start from c.real.
    // The length the game already holds in c.ours is left unchanged.
    for (Clip& c : clips_) c.real = real_->LoadClip(c.path, c.ours.kind);
    int carried = 0, dropped = 0;
    for (const SilentAudio::Voice& v : standIn_.ActiveVoices()) {
        const Clip* c = FindClip(v.clip);
        const bool lasting = v.loop || v.clip.kind == AudioClipKind::Music;
        if (!c || !lasting) {
            ++dropped;
            continue;
        }
        const VoiceId rv = real_->Play(c->real, v.volume, v.loop);
        // A voice the real device does not start counts as neither carried nor dropped; its id
        // simply reads as inactive from now on.
        if (rv == 0) continue;
        if (v.paused) real_->Pause(rv);
        carried_[v.id] = rv;
        ++carried;
    }
    standIn_.StopAll();
    // Ids handed out so far stay ours; the real device's ids follow them.
    voiceBase_ = handedOut_;
    TLOG_INFO("Audio: " << real_->Name() << " open, " << clips_.size() << " clips, " << carried
                        << " sounds carried over, " << dropped << " one-shots dropped");
}

AudioClip DeferredAudio::LoadClip(const std::string& path, AudioClipKind kind) {
    for (const Clip& c : clips_) {
        if (c.path == path && c.ours.kind == kind) return c.ours;
    }
    Clip c;
    c.path = path;
    if (real_) {
        c.real = real_->LoadClip(path, kind);
        if (!c.real) return {};
        c.ours = c.real;
    } else {
        // The stand-in numbers its clips as we do (only loaded ones count) and logs a failure once.
        c.ours = standIn_.LoadClip(path, kind);
        if (!c.ours) return {};
    }
    // The real device may number its clips differently, for instance when an earlier clip failed
    // there, so the id given out is always the position in our own table.
    c.ours.id = static_cast<uint32_t>(clips_.size() + 1);
    clips_.push_back(c);
    return c.ours;
}

std::string_view DeferredAudio::ClipPath(AudioClip clip) const {
    const Clip* c = FindClip(clip);
    return c ? std::string_view(c->path) : std::string_view();
}

VoiceId DeferredAudio::Play(AudioClip clip, float volume, bool loop) {
    const Clip* c = FindClip(clip);
    if (!c) return 0;
    if (!real_) {
        const VoiceId v = standIn_.Play(c->ours, volume, loop);
        // A failed start returns 0 and leaves the highest id unchanged.
        handedOut_ = std::max(handedOut_, v);
        return v;
    }
    const VoiceId rv = real_->Play(c->real, volume, loop);
    // 0 must stay 0: adding the base would turn a failed start into an id that looks valid.
    return rv == 0 ? 0 : rv + voiceBase_;
}

void DeferredAudio::Stop(VoiceId voice) {
    if (!real_) return standIn_.Stop(voice);
    real_->Stop(RealVoice(voice));
    carried_.erase(voice);
}

void DeferredAudio::Pause(VoiceId voice) {
    if (!real_) return standIn_.Pause(voice);
    if (VoiceId rv = RealVoice(voice)) real_->Pause(rv);
}

void DeferredAudio::Resume(VoiceId voice) {
    if (!real_) return standIn_.Resume(voice);
    if (VoiceId rv = RealVoice(voice)) real_->Resume(rv);
}

void DeferredAudio::SetVolume(VoiceId voice, float volume) {
    if (!real_) return standIn_.SetVolume(voice, volume);
    if (VoiceId rv = RealVoice(voice)) real_->SetVolume(rv, volume);
}

bool DeferredAudio::IsActive(VoiceId voice) const {
    if (!real_) return standIn_.IsActive(voice);
    const VoiceId rv = RealVoice(voice);
    return rv != 0 && real_->IsActive(rv);
}

bool DeferredAudio::IsPaused(VoiceId voice) const {
    if (!real_) return standIn_.IsPaused(voice);
    const VoiceId rv = RealVoice(voice);
    return rv != 0 && real_->IsPaused(rv);
}

void DeferredAudio::StopAll() {
    if (!real_) return standIn_.StopAll();
    real_->StopAll();
    carried_.clear();
}

void DeferredAudio::Update(double seconds) {
    if (real_) {
        real_->Update(seconds);
    } else {
        standIn_.Update(seconds);
    }
}

}  // namespace tessera
