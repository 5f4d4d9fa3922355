/*
 * Plays WAV files through the page's Web Audio. The C++ side decodes a file into float samples,
 * hands them to the page under a clip number and then steers each playing voice by its own number;
 * the page keeps both tables in Module.tesseraAudio. WebAudio::Open must come first, because
 * tessera_audio_init creates that object and the other page functions read it. Until the first
 * touch there is no AudioContext, and looping voices wait in the table for the unlock handler to
 * start them.
 */
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log.h"

// The page's half: one AudioContext made on the first touch, click or key (browsers allow
// sound only after one), decoded clips as AudioBuffers, and voices as buffer sources through a
// gain each. Pausing a source is stopping it and remembering where it was.
EM_JS(int, tessera_audio_init, (), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || typeof AudioBuffer === "undefined") return 0;
    var A = Module.tesseraAudio = {ctx : null, clips : {}, voices : {}};
    A.start = function(v) {
        // A buffer source can be started only once, so every start and every resume makes a new
        // one.
        var src = A.ctx.createBufferSource();
        src.buffer = A.clips[v.clip];
        src.loop = v.loop;
        src.connect(v.gain);
        // An effect that has played out removes itself from the table, which is how IsActive turns
        // false. The comparison ignores a source that has since been replaced.
        src.onended = function() {
            if (v.source === src && !v.loop) { v.gain.disconnect(); delete A.voices[v.id]; }
        };
        // Set back by the offset so that currentTime - startedAt is the position in the clip:
        // resumed at time 10 with offset 3 it is 7, and a pause at 12 stores 5.
        v.startedAt = A.ctx.currentTime - v.offset;
        // The offset of a loop keeps growing past its length: 7 seconds into a 3-second loop
        // starts at 1.
        src.start(0, v.offset % src.buffer.duration);
        v.source = src;
    };
    var unlock = function() {
        if (!A.ctx) {
            try { A.ctx = new AC(); } catch (e) { return; }
            for (var id in A.voices) {
                var v = A.voices[id];
                v.gain = A.ctx.createGain();
                v.gain.gain.value = v.volume;
                v.gain.connect(A.ctx.destination);
                // A loop paused before the first touch gets its gain here but stays still until
                // Resume.
                if (v.loop && !v.paused) A.start(v);
                else if (!v.loop) delete A.voices[id];
            }
        }
        // The listeners stay attached, so a later touch also wakes a context that the browser has
        // suspended.
        if (A.ctx.state === "suspended") A.ctx.resume();
    };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        window.addEventListener(type, unlock, {capture : true, passive : true});
    });
    return 1;
});

// Copies the samples, so the caller may free them on return. The buffer is built without a
// context, so clips can load before the first touch; its length must be at least 1, even for an
// empty clip.
EM_JS(void, tessera_audio_clip, (int id, const float* samples, int frames, int channels, int rate), {
    var A = Module.tesseraAudio;
    var buffer = new AudioBuffer({length : Math.max(1, frames), numberOfChannels : channels, sampleRate : rate});
    for (var c = 0; c < channels; ++c) {
        var data = buffer.getChannelData(c);
        // HEAPF32 is indexed in floats, hence the address divided by 4. In stereo, frame 5 of
        // channel 1 is float 5 * 2 + 1 = 11.
        for (var i = 0; i < frames; ++i) data[i] = HEAPF32[(samples >> 2) + i * channels + c];
    }
    A.clips[id] = buffer;
});

EM_JS(void, tessera_audio_play, (int voice, int clip, float volume, int loop), {
    var A = Module.tesseraAudio;
    var v = {id : voice, clip : clip, volume : volume, loop : !!loop, paused : false, offset : 0, source : null};
    A.voices[voice] = v;
    if (!A.ctx) {
        // Loops wait for the first touch; an effect asked for before it is not heard.
        if (!v.loop) delete A.voices[voice];
        return;
    }
    v.gain = A.ctx.createGain();
    v.gain.gain.value = volume;
    v.gain.connect(A.ctx.destination);
    A.start(v);
});

// A number that is no longer in the table, such as that of an effect that has finished, is
// ignored.
EM_JS(void, tessera_audio_control, (int voice, int what, float value), {
    var A = Module.tesseraAudio;
    var v = A.voices[voice];
    if (!v) return;
    if (what == 0) {  // stop
        if (v.source) { v.source.onended = null; v.source.stop(); }
        if (v.gain) v.gain.disconnect();
        delete A.voices[voice];
    } else if (what == 1) {  // pause
        if (v.paused) return;
        v.paused = true;
        if (v.source && A.ctx) {
            v.offset = A.ctx.currentTime - v.startedAt;
            // Cleared before stop(), which would otherwise fire onended and delete the paused
            // voice from the table.
            v.source.onended = null;
            v.source.stop();
            v.source = null;
        }
    } else if (what == 2) {  // resume
        if (!v.paused) return;
        v.paused = false;
        // Before the first touch only the flag changes, and the unlock handler starts the loop.
        if (A.ctx && v.gain) A.start(v);
    } else if (what == 3) {  // volume
        v.volume = value;
        if (v.gain) v.gain.gain.value = value;
    }
});

EM_JS(void, tessera_audio_stop_all, (), {
    var A = Module.tesseraAudio;
    for (var id in A.voices) {
        var v = A.voices[id];
        if (v.source) { v.source.onended = null; v.source.stop(); }
        if (v.gain) v.gain.disconnect();
    }
    A.voices = {};
});

// 0 for a voice that is gone, 1 for one that plays or waits for the first touch, 2 for a paused
// one. IsActive counts 2 as active.
EM_JS(int, tessera_audio_state, (int voice), {
    var v = Module.tesseraAudio.voices[voice];
    if (!v) return 0;
    return v.paused ? 2 : 1;
});

namespace tessera {
namespace {

// 8- or 16-bit PCM WAV into interleaved floats.
bool DecodeWav(const std::string& path, std::vector<float>& samples, int& channels, int& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t p) { return static_cast<uint32_t>(bytes[p]) | (static_cast<uint32_t>(bytes[p + 1]) << 8); };
    auto u32 = [&](size_t p) { return u16(p) | (u16(p + 2) << 16); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0, format = 0;
    channels = rate = 0;
    // Walks the chunks, each an 8-byte header and a body, and passes over unknown ones. "fmt " has
    // to come before "data": without it the format is still 0 and the file is refused.
    for (size_t p = 12; p + 8 <= bytes.size();) {
        const uint32_t size = u32(p + 4);
        const size_t body = p + 8;
        if (std::memcmp(&bytes[p], "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            format = static_cast<int>(u16(body));
            channels = static_cast<int>(u16(body + 2));
            rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (std::memcmp(&bytes[p], "data", 4) == 0) {
            if (format != 1 || channels <= 0 || rate <= 0 || (bits != 8 && bits != 16)) return false;
            const size_t end = std::min(bytes.size(), body + size);
            const size_t step = static_cast<size_t>(bits / 8);
            samples.clear();
            samples.reserve((end - body) / step);
            for (size_t q = body; q + step <= end; q += step) {
                // 8-bit samples are unsigned around 128, so 0 becomes -1.0 and 128 becomes 0;
                // 16-bit samples are signed, so -32768 becomes -1.0.
                samples.push_back(bits == 8 ? (static_cast<int>(bytes[q]) - 128) / 128.0f
                                            : static_cast<int16_t>(u16(q)) / 32768.0f);
            }
            return true;
        }
        // RIFF pads a chunk to an even length: a body of 5 bytes takes up 6.
        p = body + size + (size & 1);
    }
    return false;
}

class WebAudioDevice final : public AudioDevice {
public:
    const char* Name() const override { return "webaudio"; }
    bool IsSilent() const override { return false; }

    AudioClip LoadClip(const std::string& path, AudioClipKind kind) override {
        // Clips are shared by path and kind, so one file loaded as two kinds gets two numbers.
        for (size_t i = 0; i < clips_.size(); ++i) {
            if (clips_[i].path == path && clips_[i].clip.kind == kind) return clips_[i].clip;
        }
        std::vector<float> samples;
        int channels = 0, rate = 0;
        if (!DecodeWav(path, samples, channels, rate)) {
            // Decoding is tried again at each call, but the error is logged once per path.
            if (std::find(failed_.begin(), failed_.end(), path) == failed_.end()) {
                TLOG_ERROR("Audio: cannot load \"" << path << "\" (not a PCM WAV file)");
                failed_.push_back(path);
            }
            return {};
        }
        AudioClip clip;
        // The number is the index plus one, leaving 0 for "no clip". ClipPath and Play look up by
        // it, so entries must not be removed or reordered.
        clip.id = static_cast<uint32_t>(clips_.size() + 1);
        clip.kind = kind;
        const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
        clip.length = static_cast<float>(frames) / static_cast<float>(rate);
        tessera_audio_clip(static_cast<int>(clip.id), samples.data(), frames, channels, rate);
        clips_.push_back({path, clip});
        return clip;
    }

    std::string_view ClipPath(AudioClip clip) const override {
        if (clip.id == 0 || clip.id > clips_.size()) return {};
        return clips_[clip.id - 1].path;
    }

    VoiceId Play(AudioClip clip, float volume, bool loop) override {
        if (clip.id == 0 || clip.id > clips_.size()) return 0;
        // Only one music voice plays at a time: the new one stops the one before it.
        if (clip.kind == AudioClipKind::Music && music_) Stop(music_);
        const VoiceId voice = next_++;
        tessera_audio_play(static_cast<int>(voice), static_cast<int>(clip.id), std::clamp(volume, 0.0f, 1.0f), loop);
        if (clip.kind == AudioClipKind::Music) music_ = voice;
        return voice;
    }
    void Stop(VoiceId voice) override {
        tessera_audio_control(static_cast<int>(voice), 0, 0);
        if (voice == music_) music_ = 0;
    }
    void Pause(VoiceId voice) override { tessera_audio_control(static_cast<int>(voice), 1, 0); }
    void Resume(VoiceId voice) override { tessera_audio_control(static_cast<int>(voice), 2, 0); }
    void SetVolume(VoiceId voice, float volume) override {
        tessera_audio_control(static_cast<int>(voice), 3, std::clamp(volume, 0.0f, 1.0f));
    }
    bool IsActive(VoiceId voice) const override { return voice != 0 && tessera_audio_state(static_cast<int>(voice)) != 0; }
    bool IsPaused(VoiceId voice) const override { return voice != 0 && tessera_audio_state(static_cast<int>(voice)) == 2; }
    void StopAll() override {
        tessera_audio_stop_all();
        music_ = 0;
    }

private:
    struct Clip {
        std::string path;
        AudioClip clip;
    };
    std::vector<Clip> clips_;
    std::vector<std::string> failed_;
    // Counts up from 1, as 0 means "no voice".
    VoiceId next_ = 1;
    VoiceId music_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> WebAudio::Open(const AudioOptions&) {
    if (!tessera_audio_init()) return nullptr;
    TLOG_INFO("Audio: Web Audio, starting on the first touch");
    return std::make_unique<WebAudioDevice>();
}

}  // namespace tessera
