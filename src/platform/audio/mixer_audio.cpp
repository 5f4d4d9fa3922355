/*
 * Plays clips through SDL_mixer, with effects on numbered channels and music on the mixer's single
 * music track. Both kinds share one rising voice counter, so an id names either the current music
 * or an entry in channelVoice_. A channel keeps the id of its last voice after the sound ends, and
 * lookups therefore also ask the mixer whether the channel is still playing. The mixer's output is
 * process-wide, so Open refuses a second instance until the first is destroyed.
 */
#include "platform/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace tessera {

namespace {
bool g_mixerOpen = false;  // SDL_mixer has one output for the whole process

int MixVolume(float v) {
    // Written as a negated test so that NaN gives silence along with zero and negative values. In
    // between, the scale is rounded: 0.5 of the mixer's maximum of 128 is 64.
    if (!(v > 0)) return 0;
    if (v >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(const AudioOptions& options) {
    if (g_mixerOpen) {
        TLOG_ERROR("Audio: the mixer is already open");
        return nullptr;
    }
    if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is needed only while the subsystem starts; resetting it keeps the driver choice
    // from affecting a later start.
    if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        TLOG_INFO("Audio: SDL audio unavailable (" << SDL_GetError() << ")");
        return nullptr;
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
        TLOG_INFO("Audio: cannot open a sound device (" << Mix_GetError() << ")");
        // Balances the successful SDL_InitSubSystem above, because no object exists yet whose
        // destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::unique_ptr<MixerAudio>(new MixerAudio());
    audio->ownsSubsystem_ = true;
    g_mixerOpen = true;
    Uint16 format = MIX_DEFAULT_FORMAT;
    // The device may open with other settings than those asked for, so the real ones are read
    // back; LoadClip needs them to work out clip lengths.
    Mix_QuerySpec(&audio->frequency_, &format, &audio->channels_);
    audio->bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    int channels = Mix_AllocateChannels(kInitialChannels);
    audio->channelVoice_.assign(static_cast<size_t>(channels), 0);
    TLOG_INFO("Audio: " << SDL_GetCurrentAudioDriver() << ", " << audio->frequency_ << " Hz, " << audio->channels_
                        << " channels");
    return audio;
}

MixerAudio::~MixerAudio() {
    // Playback is halted before the clips are freed, and the clips are freed before the mixer
    // closes. The flag is cleared after that, so that Open can succeed again.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (ClipData& c : clips_) {
        if (c.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(c.chunk));
        if (c.music) Mix_FreeMusic(static_cast<Mix_Music*>(c.music));
    }
    clips_.clear();
    Mix_CloseAudio();
    g_mixerOpen = false;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioClip MixerAudio::LoadClip(const std::string& path, AudioClipKind kind) {
    for (const ClipData& c : clips_) {
        if (c.path == path && c.clip.kind == kind) return c.clip;
    }
    // A path that failed once is not tried again, so its error is logged a single time.
    if (std::find(failed_.begin(), failed_.end(), path) != failed_.end()) return {};

    ClipData data;
    data.path = path;
    data.clip.kind = kind;
    if (kind == AudioClipKind::Effect) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk) {
            data.chunk = chunk;
            double frameBytes = static_cast<double>(frequency_) * channels_ * bytesPerSample_;
            // Mix_LoadWAV converts samples to the output format, so the length follows from the
            // device's rate and not the file's. At 44100 Hz, 2 channels and 2 bytes per sample, a
            // second takes 176400 bytes, and a chunk of 88200 bytes lasts 0.5 seconds.
            data.clip.length = frameBytes > 0 ? static_cast<float>(chunk->alen / frameBytes) : 0.0f;
        }
    } else {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music) {
            data.music = music;
            double d = Mix_MusicDuration(music);
            data.clip.length = d > 0 ? static_cast<float>(d) : 0.0f;
        }
    }
    if (!data.chunk && !data.music) {
        TLOG_ERROR("Audio: cannot load clip \"" << path << "\" (" << Mix_GetError() << ")");
        failed_.push_back(path);
        return {};
    }
    data.clip.id = static_cast<uint32_t>(clips_.size() + 1);
    clips_.push_back(data);
    return data.clip;
}

std::string_view MixerAudio::ClipPath(AudioClip clip) const {
    if (clip.id == 0 || clip.id > clips_.size()) return {};
    return clips_[clip.id - 1].path;
}

int MixerAudio::FreeChannel() {
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        // Mix_Playing also reports paused channels, so a paused voice does not lose its channel to
        // a new sound.
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    if (static_cast<int>(channelVoice_.size()) >= kMaxChannels) return -1;
    int first = static_cast<int>(channelVoice_.size());
    // Channels grow by 16 at a time, from 32 to 48 to 64, and then the search gives -1. The table
    // is resized to the count the mixer reports, so its indexes keep matching channel numbers.
    int now = Mix_AllocateChannels(std::min(kMaxChannels, first + 16));
    channelVoice_.resize(static_cast<size_t>(now), 0);
    return now > first ? first : -1;
}

int MixerAudio::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        // The id can outlive its sound in the table, so a match counts only while the channel
        // still plays.
        if (channelVoice_[ch] == voice) return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
    }
    return -1;
}

VoiceId MixerAudio::Play(AudioClip clip, float volume, bool loop) {
    if (clip.id == 0 || clip.id > clips_.size()) return 0;
    const ClipData& data = clips_[clip.id - 1];
    if (data.music) {
        Mix_VolumeMusic(MixVolume(volume));
        // A loop count of -1 repeats without end and 0 plays once; the same holds for channels
        // below.
        if (Mix_PlayMusic(static_cast<Mix_Music*>(data.music), loop ? -1 : 0) != 0) {
            TLOG_ERROR("Audio: cannot play \"" << data.path << "\" (" << Mix_GetError() << ")");
            return 0;
        }
        musicPaused_ = false;
        // Overwriting musicVoice_ retires the previous music's id: it matches neither the music
        // nor a channel, so later calls with it do nothing.
        musicVoice_ = nextVoice_++;
        return musicVoice_;
    }
    int ch = FreeChannel();
    if (ch < 0) {
        TLOG_DEBUG("Audio: all channels busy, \"" << data.path << "\" skipped");
        return 0;
    }
    // Volume first, so that the first samples already play at it.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(data.chunk), loop ? -1 : 0) < 0) {
        TLOG_ERROR("Audio: cannot play \"" << data.path << "\" (" << Mix_GetError() << ")");
        return 0;
    }
    VoiceId id = nextVoice_++;
    channelVoice_[static_cast<size_t>(ch)] = id;
    return id;
}

void MixerAudio::Stop(VoiceId voice) {
    if (voice == 0) return;
    if (voice == musicVoice_) {
        Mix_HaltMusic();
        musicVoice_ = 0;
        musicPaused_ = false;
        return;
    }
    int ch = ChannelOf(voice);
    // The table entry can stay, since ChannelOf ignores a halted channel.
    if (ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudio::Pause(VoiceId voice) {
    if (voice != 0 && voice == musicVoice_) {
        Mix_PauseMusic();
        musicPaused_ = true;
        return;
    }
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Pause(ch);
}

void MixerAudio::Resume(VoiceId voice) {
    if (voice != 0 && voice == musicVoice_) {
        Mix_ResumeMusic();
        musicPaused_ = false;
        return;
    }
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Resume(ch);
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
    if (voice != 0 && voice == musicVoice_) {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool MixerAudio::IsActive(VoiceId voice) const {
    if (voice == 0) return false;
    // The flag keeps paused music active without asking the mixer.
    if (voice == musicVoice_) return musicPaused_ || Mix_PlayingMusic() != 0;
    return ChannelOf(voice) >= 0;
}

bool MixerAudio::IsPaused(VoiceId voice) const {
    if (voice == 0) return false;
    if (voice == musicVoice_) return musicPaused_;
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Paused(ch) != 0;
}

void MixerAudio::StopAll() {
    // Channel -1 stands for all channels, so their table entries stop matching without being
    // cleared; the music state has to be reset by hand.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    musicVoice_ = 0;
    musicPaused_ = false;
}

}  // namespace tessera
