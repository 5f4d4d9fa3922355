// Audio: WAV lengths, the silent device's bookkeeping, the music and effect players on top of it,
// and (where SDL's dummy audio driver exists) the SDL_mixer device itself.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_players.h"
#include "platform/audio/deferred_audio.h"
#include "platform/audio/mixer_audio.h"
#include "platform/audio/silent_audio.h"
#include "platform/log.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;

// Writes a PCM WAV with a sine tone; `extraChunk` puts a LIST chunk (odd-sized) before the data.
void WriteWav(const fs::path& path, double seconds, int rate, int channels, int bits, bool extraChunk = false) {
    int bytes = bits / 8;
    // Rounded to whole frames: 0.25 s at 22050 Hz is 5512.5, which becomes 5513. The length read
    // back is therefore slightly off, well inside the tests' tolerance of a millisecond.
    uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    uint32_t dataBytes = frames * channels * bytes;
    std::vector<char> out;
    // WAV numbers are little-endian, so the low byte goes first, and u32 writes its low half
    // before its high half.
    auto u16 = [&](uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); out.push_back(static_cast<char>((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(0);  // patched below
    tag("WAVE");
    tag("fmt ");
    // A PCM format chunk is 16 bytes long, and the 1 that follows marks uncompressed PCM.
    u32(16);
    u16(1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame. For pop.wav that is 22050 * 1 * 2 = 44100, then 2.
    u32(static_cast<uint32_t>(rate * channels * bytes));
    u16(static_cast<uint32_t>(channels * bytes));
    u16(static_cast<uint32_t>(bits));
    if (extraChunk) {
        tag("LIST");
        // The size counts the three content bytes but not the pad. A reader that steps by the bare
        // size lands one byte early and misses the data chunk.
        u32(3);
        out.push_back('a'); out.push_back('b'); out.push_back('c');
        out.push_back(0);  // pad to even
    }
    tag("data");
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        double s = std::sin(i * 2 * 3.14159265 * 440.0 / rate) * 0.3;
        for (int c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned and centred on 128, while 16-bit ones are signed
            // around zero.
            if (bytes == 1) out.push_back(static_cast<char>(static_cast<uint8_t>(128 + s * 127)));
            else u16(static_cast<uint16_t>(static_cast<int16_t>(s * 32767)));
        }
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8. It is known only
    // now, so it is written over the zero at offset 4.
    uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("tessera_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        WriteWav(dir / "pop.wav", 0.25, 22050, 1, 16);
        WriteWav(dir / "coin.wav", 0.5, 44100, 2, 16);
        WriteWav(dir / "music.wav", 2.0, 22050, 2, 16);
        Log::SetConsole(false);
        // Collects error lines alone, so tests can count how often a missing clip is reported. The
        // sink holds this fixture's pointer, which is why TearDown removes it before the fixture
        // goes away.
        Log::SetSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        Log::SetConsole(true);
        fs::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    std::vector<std::string> errors;
};

TEST_F(AudioFiles, WavInfoGivesTheLengthFromTheHeader) {
    struct Case { double seconds; int rate, channels, bits; bool extra; };
    for (Case c : {Case{0.25, 22050, 1, 16, false}, Case{1.5, 44100, 2, 16, false}, Case{0.1, 8000, 1, 8, false},
                   Case{0.75, 48000, 2, 16, true}}) {
        fs::path p = dir / "case.wav";
        WriteWav(p, c.seconds, c.rate, c.channels, c.bits, c.extra);
        WavInfo info;
        ASSERT_TRUE(ReadWavInfo(p.string(), info)) << c.seconds;
        EXPECT_NEAR(info.seconds, c.seconds, 1e-3);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.bitsPerSample, c.bits);
    }
    // A data size running past the end of the file (a writer that never patched it) is cut to
    // what is there.
    fs::path cut = dir / "cut.wav";
    // One second at 8000 Hz, mono and 8-bit, is 8000 data bytes. Cutting 4000 leaves half a second
    // while the header still claims a whole one.
    WriteWav(cut, 1.0, 8000, 1, 8);
    fs::resize_file(cut, fs::file_size(cut) - 4000);
    WavInfo info;
    ASSERT_TRUE(ReadWavInfo(cut.string(), info));
    EXPECT_NEAR(info.seconds, 0.5, 1e-3);

    // The outer tags are right but no format or data chunk follows, so checking the tags alone
    // isn't enough.
    std::ofstream(dir / "junk.wav") << "RIFF....WAVEnothing useful";
    EXPECT_FALSE(ReadWavInfo((dir / "junk.wav").string(), info));
    EXPECT_FALSE(ReadWavInfo((dir / "absent.wav").string(), info));
}

TEST_F(AudioFiles, SilentClipsKnowTheirLengthAndMissingOnesLogOnce) {
    SilentAudio audio;
    AudioClip pop = audio.LoadClip(Path("pop.wav"));
    ASSERT_TRUE(pop);
    EXPECT_NEAR(pop.length, 0.25f, 1e-3f);
    // Loading a path again gives back the same clip rather than a second one.
    EXPECT_EQ(audio.LoadClip(Path("pop.wav")), pop);
    EXPECT_EQ(audio.ClipPath(pop), Path("pop.wav"));
    AudioClip coin = audio.LoadClip(Path("coin.wav"));
    EXPECT_NE(coin, pop);
    EXPECT_NEAR(coin.length, 0.5f, 1e-3f);

    EXPECT_FALSE(audio.LoadClip(Path("nope.wav")));
    EXPECT_FALSE(audio.LoadClip(Path("nope.wav")));
    // Two failed loads, one line in the log: the device has to remember which paths were missing.
    EXPECT_EQ(errors.size(), 1u);
    // Voice id 0 means nothing was started, and such a call leaves no trace in the history.
    EXPECT_EQ(audio.Play(AudioClip{}, 1, false), 0u);
    EXPECT_TRUE(audio.History().empty());
}

TEST_F(AudioFiles, SilentVoicesEndAfterTheClipLengthUnlessLoopedOrPaused) {
    SilentAudio audio;
    AudioClip pop = audio.LoadClip(Path("pop.wav"));  // 0.25 s
    VoiceId once = audio.Play(pop, 0.8f, false);
    VoiceId looped = audio.Play(pop, 0.5f, true);
    VoiceId paused = audio.Play(pop, 1, false);
    audio.Pause(paused);
    EXPECT_EQ(audio.ActiveCount(pop), 3);
    // 0.2 s is short of the clip's 0.25 s; the next step brings the total to 0.26 s and ends the
    // one-shot.
    audio.Update(0.2);
    EXPECT_TRUE(audio.IsActive(once));
    audio.Update(0.06);
    EXPECT_FALSE(audio.IsActive(once));
    EXPECT_TRUE(audio.IsActive(looped));
    EXPECT_TRUE(audio.IsPaused(paused));
    audio.Resume(paused);
    // The voice was paused at its start, so none of the earlier 0.26 s counted. It ends after 0.24
    // + 0.02 s of its own playing time.
    audio.Update(0.24);
    EXPECT_TRUE(audio.IsActive(paused));
    audio.Update(0.02);
    EXPECT_FALSE(audio.IsActive(paused));
    audio.Update(100);
    EXPECT_TRUE(audio.IsActive(looped));
    audio.Stop(looped);
    EXPECT_EQ(audio.ActiveCount(pop), 0);
    // The history records starts and keeps voices that have since ended or been stopped.
    ASSERT_EQ(audio.History().size(), 3u);
    EXPECT_FLOAT_EQ(audio.History()[0].volume, 0.8f);
    EXPECT_TRUE(audio.History()[1].loop);
}

TEST_F(AudioFiles, SfxPlayerOverlapsOneShotsAndScalesTheirVolume) {
    SilentAudio audio;
    SfxPlayer sfx(audio);
    AudioClip pop = audio.LoadClip(Path("pop.wav"));
    sfx.SetVolume(0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_NE(sfx.PlayOneShot(pop, 0.8f), 0u);
    EXPECT_EQ(audio.ActiveCount(pop), 3);
    EXPECT_EQ(sfx.ActiveOneShots(), 3);
    // The player's volume multiplies that of the shot: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(audio.History().back().volume, 0.4f);
    EXPECT_FALSE(audio.History().back().loop);

    // Volume and mute reach the copies already sounding; a muted player starts none.
    sfx.SetVolume(1);
    // The shot's own 0.8 has to be remembered apart from the product. Working back from the 0.4
    // that was sounding would go wrong after a mute, where the product is zero.
    EXPECT_FLOAT_EQ(audio.ActiveVoices()[0].volume, 0.8f);
    sfx.SetMute(true);
    EXPECT_FLOAT_EQ(audio.ActiveVoices()[0].volume, 0.0f);
    EXPECT_EQ(sfx.PlayOneShot(pop), 0u);
    // Muting leaves the three copies running at zero volume, so they can be heard again when it is
    // lifted.
    EXPECT_EQ(audio.ActiveCount(pop), 3);
    sfx.SetMute(false);
    EXPECT_FLOAT_EQ(audio.ActiveVoices()[2].volume, 0.8f);

    audio.Update(pop.length + 0.01);
    EXPECT_EQ(sfx.ActiveOneShots(), 0);
}

TEST_F(AudioFiles, SfxPlayerKeepsOneLoopAtATime) {
    SilentAudio audio;
    SfxPlayer sfx(audio);
    AudioClip pop = audio.LoadClip(Path("pop.wav"));
    AudioClip coin = audio.LoadClip(Path("coin.wav"));
    sfx.PlayLoop(pop);
    EXPECT_TRUE(sfx.IsLoopPlaying());
    sfx.PlayLoop(pop);  // the same clip keeps going rather than restarting
    EXPECT_EQ(audio.History().size(), 1u);
    sfx.PlayLoop(coin);
    EXPECT_EQ(audio.ActiveCount(pop), 0);
    EXPECT_EQ(audio.ActiveCount(coin), 1);
    EXPECT_EQ(sfx.loopClip(), coin);
    sfx.PlayOneShot(pop);
    // Pauses the loop and the one-shots together; the 10 s that follow are far longer than either
    // clip.
    sfx.Pause();
    audio.Update(10);
    EXPECT_EQ(audio.ActiveCount(pop), 1);  // paused one-shots do not run out
    sfx.Resume();
    sfx.StopLoop();
    EXPECT_FALSE(sfx.IsLoopPlaying());
    // StopLoop leaves one-shots alone, and no time has passed since Resume, so the copy of pop is
    // still there. StopAll is what ends both.
    EXPECT_EQ(audio.ActiveCount(pop), 1);
    sfx.StopAll();
    EXPECT_TRUE(audio.ActiveVoices().empty());
}

TEST_F(AudioFiles, MusicPlayerPlaysPausesAndReplaces) {
    SilentAudio audio;
    MusicPlayer music(audio);
    AudioClip track = audio.LoadClip(Path("music.wav"), AudioClipKind::Music);
    AudioClip other = audio.LoadClip(Path("coin.wav"), AudioClipKind::Music);
    ASSERT_TRUE(track);
    EXPECT_NEAR(track.length, 2.0f, 1e-3f);
    EXPECT_EQ(track.kind, AudioClipKind::Music);

    EXPECT_FALSE(music.IsPlaying());
    music.Play();  // no clip yet: nothing
    EXPECT_TRUE(audio.History().empty());
    music.SetVolume(0.6f);
    music.Play(track);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(audio.History().back().loop);  // music loops unless told otherwise
    EXPECT_FLOAT_EQ(audio.History().back().volume, 0.6f);
    music.Pause();
    // A paused track counts as paused and not as playing, unlike a muted one, which still counts
    // as playing.
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    music.Resume();
    EXPECT_TRUE(music.IsPlaying());
    music.SetMute(true);
    EXPECT_TRUE(music.IsPlaying());  // muted music keeps its place
    EXPECT_FLOAT_EQ(audio.Find(audio.MusicVoice())->volume, 0.0f);
    music.SetMute(false);
    EXPECT_FLOAT_EQ(audio.Find(audio.MusicVoice())->volume, 0.6f);

    music.SetClip(other);  // a new clip stops the old one
    EXPECT_EQ(audio.ActiveCount(track), 0);
    // Looping is switched off before Play so that the track can end by itself; SetClip alone
    // starts nothing.
    music.SetLoop(false);
    music.Play();
    audio.Update(other.length + 0.01);
    EXPECT_FALSE(music.IsPlaying());

    // Music on the device replaces music, whoever started it.
    VoiceId first = audio.Play(track, 1, true);
    audio.Play(other, 1, true);
    EXPECT_FALSE(audio.IsActive(first));
    music.Stop();
}

TEST_F(AudioFiles, ADeviceOpenedLaterTakesOverTheClipsAndWhatStillSounds) {
    DeferredAudio audio;
    AudioClip pop = audio.LoadClip(Path("pop.wav"));
    AudioClip coin = audio.LoadClip(Path("coin.wav"));
    AudioClip track = audio.LoadClip(Path("music.wav"), AudioClipKind::Music);
    EXPECT_FALSE(audio.LoadClip(Path("nope.wav")));
    ASSERT_TRUE(pop && coin && track);
    EXPECT_NEAR(pop.length, 0.25f, 1e-3f);  // known before any device decodes it
    EXPECT_EQ(audio.LoadClip(Path("pop.wav")), pop);

    MusicPlayer music(audio);
    music.SetVolume(0.6f);
    music.Play(track);
    // carried says whether the voice should still be active after the real device opens, and voice
    // is filled in when the case is started.
    struct Case {
        const char* what;
        AudioClip clip;
        bool loop, paused, stopped, carried;
        VoiceId voice = 0;
    };
    std::vector<Case> cases = {
        {"a looped sound", pop, true, false, false, true},
        {"a paused looped sound", coin, true, true, false, true},
        {"a one-shot whose moment has passed", coin, false, false, false, false},
        {"a looped sound stopped before the device opened", pop, true, false, true, false},
    };
    for (Case& c : cases) {
        c.voice = audio.Play(c.clip, 0.3f, c.loop);
        ASSERT_NE(c.voice, 0u) << c.what;
        if (c.paused) audio.Pause(c.voice);
        if (c.stopped) audio.Stop(c.voice);
    }
    // 0.1 s is less than either clip, so the one-shot is still active before the device opens. Its
    // loss afterwards comes from the handover and not from running out.
    audio.Update(0.1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(audio.IsActive(cases[2].voice)) << "the stand-in answers as a device would";

    auto device = std::make_unique<SilentAudio>();
    // Ownership moves into audio on the next line, so this plain pointer is kept for looking
    // inside the device and is valid while audio holds it.
    SilentAudio* real = device.get();
    audio.Open(std::move(device));
    ASSERT_TRUE(audio.IsOpen());
    ASSERT_FALSE(real->History().empty());
    EXPECT_EQ(real->History().front().path, Path("music.wav"));
    EXPECT_FLOAT_EQ(real->History().front().volume, 0.6f);
    EXPECT_TRUE(music.IsPlaying());
    for (const Case& c : cases) {
        EXPECT_EQ(audio.IsActive(c.voice), c.carried) << c.what;
        EXPECT_EQ(audio.IsPaused(c.voice), c.carried && c.paused) << c.what;
    }
    // Five voices were started before the device opened, but three reach it; the one-shot and the
    // stopped loop must not even be started there.
    EXPECT_EQ(real->History().size(), 3u) << "music and the two looped sounds, nothing else";

    // The ids the game held before go on working, and new ones reach the device.
    music.Pause();
    EXPECT_TRUE(real->IsPaused(real->MusicVoice()));
    audio.Stop(cases[0].voice);
    // Asks the device for its own clip by path, since pop was handed out by the wrapper before
    // this device existed.
    EXPECT_EQ(real->ActiveCount(real->LoadClip(Path("pop.wav"))), 0);
    WriteWav(dir / "late.wav", 0.5, 22050, 1, 16);
    AudioClip late = audio.LoadClip(Path("late.wav"));
    ASSERT_TRUE(late);
    EXPECT_EQ(audio.ClipPath(late), Path("late.wav"));
    VoiceId once = audio.Play(pop, 1, false);
    VoiceId lateVoice = audio.Play(late, 1, false);
    for (VoiceId v : {once, lateVoice}) {
        EXPECT_TRUE(v != 0 && audio.IsActive(v));
        // New ids must differ from all the earlier ones, including those no longer active, or an
        // old id held by the game would steer a new sound.
        for (const Case& c : cases) EXPECT_NE(v, c.voice);
    }
    // 0.3 s ends pop at 0.25 s but leaves late.wav, which lasts 0.5 s.
    audio.Update(0.3);
    EXPECT_FALSE(audio.IsActive(once));
    EXPECT_TRUE(audio.IsActive(lateVoice));
    audio.StopAll();
    EXPECT_TRUE(real->ActiveVoices().empty());
    EXPECT_EQ(errors.size(), 1u) << "the missing clip, once";
}

TEST_F(AudioFiles, NoDeviceFallsBackToSilent) {
    AudioOptions silent;
    silent.silent = true;
    EXPECT_TRUE(CreateAudioDevice(silent)->IsSilent());
    AudioOptions bogus;
    bogus.driver = "no_such_audio_driver";
    // A driver that can't be opened still yields a device, a silent one that loads clips as usual,
    // so callers needn't handle a null.
    auto device = CreateAudioDevice(bogus);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsSilent());
    EXPECT_TRUE(device->LoadClip(Path("pop.wav")));
}

TEST_F(AudioFiles, MixerPlaysOnTheDummyDriver) {
    AudioOptions opts;
    opts.driver = "dummy";
    // Open gives null when the driver isn't there, and the test is then skipped rather than
    // failed.
    auto mixer = MixerAudio::Open(opts);
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_FALSE(mixer->IsSilent());
    AudioClip pop = mixer->LoadClip(Path("pop.wav"));
    ASSERT_TRUE(pop);
    EXPECT_NEAR(pop.length, 0.25f, 0.01f);  // resampled to the device rate, same duration
    AudioClip track = mixer->LoadClip(Path("music.wav"), AudioClipKind::Music);
    ASSERT_TRUE(track);
    EXPECT_NEAR(track.length, 2.0f, 0.05f);
    EXPECT_FALSE(mixer->LoadClip(Path("nope.wav")));

    // The players refer to the mixer, so they are declared after it and destroyed before it.
    SfxPlayer sfx(*mixer);
    VoiceId a = sfx.PlayOneShot(pop);
    VoiceId b = sfx.PlayOneShot(pop);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer->IsActive(a));
    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsActive(a));
    EXPECT_TRUE(mixer->IsActive(b));

    MusicPlayer music(*mixer);
    music.Play(track);
    EXPECT_TRUE(music.IsPlaying());
    music.Pause();
    EXPECT_TRUE(music.IsPaused());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());

    // More copies than channels: the extra ones are refused, never crash.
    int started = 0;
    // The copies loop so that none ends during the count and frees its channel for another.
    for (int i = 0; i < MixerAudio::kMaxChannels + 10; ++i) started += mixer->Play(pop, 0.1f, true) ? 1 : 0;
    EXPECT_LE(started, MixerAudio::kMaxChannels);
    // The lower bound allows for two channels taken by the one-shots started above, one of which
    // may still be sounding.
    EXPECT_GE(started, MixerAudio::kInitialChannels - 2);
    mixer->StopAll();
    EXPECT_FALSE(mixer->IsActive(b));
}

}  // namespace
}  // namespace tessera
