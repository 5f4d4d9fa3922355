/*
 * Clips are registered once and addressed by a 1-based id into a list that only grows, so an id
 * stays valid as long as the device. Play copies the registered clip into a voice, and later calls
 * find that voice by its own id with a linear search. musicVoice_ names the one music voice and
 * must return to 0 whenever that voice leaves voices_, which Stop, StopAll and Update each see to.
 */
#include "platform/audio/silent_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/log.h"

namespace tessera {

namespace {
// Only `s` is folded to lower case, so the suffix must be given in lower case: "A.WAV" matches
// ".wav".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}
float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

AudioClip SilentAudio::LoadClip(const std::string& path, AudioClipKind kind) {
    for (const ClipInfo& c : clips_) {
        // The kind is part of the key: one file loaded as an effect and as music gets two ids.
        if (c.path == path && c.clip.kind == kind) return c.clip;
    }
    // Failures are remembered by path alone, so a path that failed once is refused for either kind
    // without touching the disk again.
    if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return {};

    AudioClip clip;
    clip.kind = kind;
    WavInfo wav;
    if (ReadWavInfo(path, wav)) {
        clip.length = static_cast<float>(wav.seconds);
    } else {
        FILE* f = std::fopen(path.c_str(), "rb");
        bool exists = f != nullptr;
        if (f) std::fclose(f);
        // A music file in another format plays (silently) with an unknown length; a WAV that
        // does not parse would not load on a real device either.
        if (!exists || EndsWith(path, ".wav")) {
            TLOG_ERROR("Audio: cannot load clip \"" << path << "\"");
            failed_.push_back(path);
            return {};
        }
    }
    // The id is the index plus one, which leaves 0 to mean "no clip".
    clip.id = static_cast<uint32_t>(clips_.size() + 1);
    clips_.push_back({path, clip});
    return clip;
}

// The view points into clips_; a LoadClip that adds a clip can move the strings, so copy the text
// to keep it longer.
std::string_view SilentAudio::ClipPath(AudioClip clip) const {
    if (clip.id == 0 || clip.id > clips_.size()) return {};
    return clips_[clip.id - 1].path;
}

VoiceId SilentAudio::Play(AudioClip clip, float volume, bool loop) {
    if (clip.id == 0 || clip.id > clips_.size()) return 0;
    // Kind and length come from the registered clip, so only the id of the caller's handle
    // matters.
    const AudioClip& known = clips_[clip.id - 1].clip;
    // This comes before the limit check so that new music can take over the slot of the old when
    // all voices are busy.
    if (known.kind == AudioClipKind::Music && musicVoice_ != 0) Stop(musicVoice_);
    if (voices_.size() >= kMaxVoices) {
        TLOG_DEBUG("Audio: all voices busy, \"" << clips_[clip.id - 1].path << "\" skipped");
        return 0;
    }
    Voice v;
    v.id = nextVoice_++;
    v.clip = known;
    v.volume = Clamp01f(volume);
    v.loop = loop;
    voices_.push_back(v);
    if (known.kind == AudioClipKind::Music) musicVoice_ = v.id;
    // Only plays that got a voice are recorded, with the volume after clamping.
    history_.push_back({v.id, known, clips_[clip.id - 1].path, v.volume, loop});
    if (history_.size() > kMaxHistory) history_.pop_front();
    return v.id;
}

SilentAudio::Voice* SilentAudio::FindMutable(VoiceId voice) {
    for (Voice& v : voices_) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

const SilentAudio::Voice* SilentAudio::Find(VoiceId voice) const {
    for (const Voice& v : voices_) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

void SilentAudio::Stop(VoiceId voice) {
    if (voice == 0) return;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
                  voices_.end());
    if (voice == musicVoice_) musicVoice_ = 0;
}

void SilentAudio::Pause(VoiceId voice) {
    if (Voice* v = FindMutable(voice)) v->paused = true;
}

void SilentAudio::Resume(VoiceId voice) {
    if (Voice* v = FindMutable(voice)) v->paused = false;
}

void SilentAudio::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = FindMutable(voice)) v->volume = Clamp01f(volume);
}

bool SilentAudio::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

void SilentAudio::StopAll() {
    voices_.clear();
    musicVoice_ = 0;
}

int SilentAudio::ActiveCount(AudioClip clip) const {
    int n = 0;
    for (const Voice& v : voices_) n += v.clip.id == clip.id ? 1 : 0;
    return n;
}

void SilentAudio::Update(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0)) return;
    for (Voice& v : voices_) {
        if (!v.paused) v.elapsed += seconds;
    }
    auto finished = [](const Voice& v) { return !v.loop && v.elapsed >= v.clip.length; };
    // The music id is cleared while the finished voice is still in the list; after the erase
    // nothing would match it and the id would stay set.
    for (const Voice& v : voices_) {
        if (v.id == musicVoice_ && finished(v)) musicVoice_ = 0;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), finished), voices_.end());
}

}  // namespace tessera
