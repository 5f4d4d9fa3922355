/*
 * Picks the sound backend and reads WAV headers. CreateAudioDevice tries the one real backend
 * compiled in for the platform, the web one under Emscripten and the mixer elsewhere, and falls
 * back to SilentAudio, so the caller gets a device either way. ReadWavInfo needs no device: it
 * walks the file's chunks itself and derives the length from the header alone.
 */
#include "platform/audio/audio_device.h"

#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "platform/web/web_audio.h"
#else
#include "platform/audio/mixer_audio.h"
#endif
#include "platform/audio/silent_audio.h"
#include "platform/log.h"

namespace tessera {

std::unique_ptr<AudioDevice> CreateAudioDevice(const AudioOptions& options) {
    if (!options.silent) {
#ifdef __EMSCRIPTEN__
        if (auto page = WebAudio::Open(options)) return page;
#else
        if (auto mixer = MixerAudio::Open(options)) return mixer;
#endif
        // Reached only after a real backend was tried and gave null; a device that was asked to be
        // silent logs nothing.
        TLOG_INFO("Audio: no sound device, continuing silent");
    }
    return std::make_unique<SilentAudio>();
}

bool ReadWavInfo(const std::string& path, WavInfo& info) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    auto u16 = [](const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); };
    auto u32 = [&](const unsigned char* p) { return u16(p) | (u16(p + 2) << 16); };

    std::fseek(f, 0, SEEK_END);
    long fileSize = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    unsigned char riff[12];
    bool ok = std::fread(riff, 1, 12, f) == 12 && std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(riff + 8, "WAVE", 4) == 0;
    bool haveFormat = false, haveData = false;
    uint32_t byteRate = 0;
    WavInfo result;
    // The walk ends at the data chunk, so the format chunk has to come before it; a file with the
    // two the other way round returns false below.
    while (ok && !haveData) {
        unsigned char header[8];
        if (std::fread(header, 1, 8, f) != 8) break;
        uint32_t size = u32(header + 4);
        long body = std::ftell(f);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) break;
            result.channels = static_cast<int>(u16(fmt + 2));
            result.sampleRate = static_cast<int>(u32(fmt + 4));
            byteRate = u32(fmt + 8);
            result.bitsPerSample = static_cast<int>(u16(fmt + 14));
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Writers that stream leave the size unset; the rest of the file is the data then.
            long rest = fileSize - body;
            if (rest < 0) rest = 0;
            result.dataBytes = size > static_cast<uint32_t>(rest) ? static_cast<uint32_t>(rest) : size;
            haveData = true;
            break;
        }
        // Chunks are padded to an even size.
        if (std::fseek(f, body + static_cast<long>(size) + (size & 1), SEEK_SET) != 0) break;
    }
    std::fclose(f);
    if (!ok || !haveFormat || !haveData || byteRate == 0) return false;
    // The byte rate is bytes per second, so 176400 data bytes at 88200 give 2 seconds. info is
    // written only here, so a failed read leaves the caller's value as it was.
    result.seconds = static_cast<double>(result.dataBytes) / byteRate;
    info = result;
    return true;
}

}  // namespace tessera
