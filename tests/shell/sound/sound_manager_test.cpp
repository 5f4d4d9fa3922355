// The sound manager on the silent device: overlapping copies and their volumes, mute, the music
// states and switches, the screens the music follows, and the settings controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/silent_audio.h"
#include "platform/storage/prefs.h"
#include "shell/screen_ids.h"
#include "shell/sound/settings_music.h"
#include "shell/sound/settings_sound_effects.h"
#include "shell/sound/sound_manager.h"
#include "support/engine_fixture.h"
#include "support/error_log.h"

namespace tessera {
namespace {

// Drives a real SoundManager against a silent device that keeps a history of what it was asked to
// play. Tests read that history together with the manager's own state, because a state flag alone
// would not show that a sound reached the player. A test first stores the preferences it needs,
// then calls Make, whose single frame lets Start apply them. The device belongs to the fixture and
// not to the engine world, so its history carries on across a world reset until it is cleared.
// Preferences are wiped on both sides of a test so that no mute or music setting carries over.
class SoundManagerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::DeleteAll();
    }
    void TearDown() override {
        Prefs::DeleteAll();
        EngineTest::TearDown();
    }
    // A manager woken on the silent device (after the stored settings of the test are set).
    SoundManager* Make() {
        auto* sm = Object::Create("SoundManager")->AddComponent<SoundManager>(&device);
        Frames(1);  // Start
        return sm;
    }
    // Volumes of the one-shot plays of `clip`, in history order. Looped plays are left out. The
    // list keeps growing until ClearHistory, so a later call still includes the earlier copies.
    std::vector<float> EffectVolumes(AudioClip clip) const {
        std::vector<float> v;
        for (const auto& r : device.History()) {
            if (r.clip == clip && !r.loop) v.push_back(r.volume);
        }
        return v;
    }
    // Asks the player itself, not `musicState`, so a test can catch the two disagreeing. A manager
    // without a music player counts as silent.
    bool MusicPlaying(SoundManager& sm) const {
        return sm.musicPlayer() && sm.musicPlayer()->IsPlaying();
    }

    // The manager gets a pointer to this device, so it must outlive the manager. As a fixture
    // member it is destroyed only after TearDown has run.
    SilentAudio device;
};

TEST_F(SoundManagerTest, EveryEffectAndTheMusicLoadFromTheGeneratedClips) {
    SoundManager* sm = Make();
    for (SFX sfx : kAllSfx) {
        SCOPED_TRACE(EnumName(sfx));
        Sound* s = sm->GetSound(sfx);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->clip.IsValid());
        EXPECT_GT(s->clip.length, 0.0f);
    }
    EXPECT_TRUE(sm->HasLaunchMusic());
    // The cast makes an SFX value that the sound table does not hold. The lookup answers null, so
    // code that passes on an arbitrary value has to check the result.
    EXPECT_EQ(sm->GetSound(static_cast<SFX>(34)), nullptr) << "a value without a sound plays nothing";
}

TEST_F(SoundManagerTest, CopiesOfOneSoundShareTheVolumeUpToNineAtATime) {
    struct Case {
        float maxVol;
        std::vector<float> volumes;  // of the nine copies that play
    };
    // Copy n plays at 1/n or at MaxVol, whichever is lower. With a ceiling of 0.4, copy 2 would
    // get 0.5 and is cut to 0.4, while copy 3 gets 0.333 and is left as it is.
    const std::vector<Case> cases = {
        {1.0f, {1.0f, 1 / 2.f, 1 / 3.f, 1 / 4.f, 1 / 5.f, 1 / 6.f, 1 / 7.f, 1 / 8.f, 1 / 9.f}},
        // The ceiling cuts the loud first copies only.
        {0.4f, {0.4f, 0.4f, 1 / 3.f, 1 / 4.f, 1 / 5.f, 1 / 6.f, 1 / 7.f, 1 / 8.f, 1 / 9.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("MaxVol " + std::to_string(c.maxVol));
        // The manager of the previous case has to go first, because a second manager removes
        // itself in favour of the one already there.
        Engine::ResetWorld();
        device.ClearHistory();
        SoundManager* sm = Make();
        Sound* placed = sm->GetSound(SFX::BLOCK_PLACED);
        placed->MaxVol = c.maxVol;
        // All ten requests come without a frame in between, so no copy can be counted off before
        // the last one is asked for.
        for (int i = 0; i < 10; ++i) sm->PlaySFX(SFX::BLOCK_PLACED, false);
        const std::vector<float> played = EffectVolumes(placed->clip);
        ASSERT_EQ(played.size(), 9u) << "the tenth request is dropped";
        for (size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i], c.volumes[i], 1e-4f) << "copy " << i + 1;
        // The dropped tenth request must not raise the count either, or there would be one copy
        // more to count off than was played.
        EXPECT_EQ(placed->simultaneousPlayCount, 9);

        // 0.7 of the clip later the copies no longer count and a new one plays at full share.
        Seconds(0.7 * placed->clip.length + 0.05);
        // The wait above adds 0.05 s to the 0.7 share, so the check does not sit exactly on the
        // moment the copies are counted off.
        EXPECT_EQ(placed->simultaneousPlayCount, 0);
        sm->PlaySFX(SFX::BLOCK_PLACED, false);
        // The history was not cleared, so the nine earlier copies and the new one make ten. The
        // new one is copy 1 again: its share is 1/1, cut to MaxVol.
        ASSERT_EQ(EffectVolumes(placed->clip).size(), 10u);
        EXPECT_NEAR(EffectVolumes(placed->clip).back(), c.maxVol, 1e-4f);
    }
}

TEST_F(SoundManagerTest, CopiesStillCountedWhenTheManagerWasSwitchedOffDoNotSilenceTheSoundForGood) {
    SoundManager* sm = Make();
    Sound* coin = sm->GetSound(SFX::COIN);
    for (int i = 0; i < 9; ++i) sm->PlaySFX(SFX::COIN, false);
    ASSERT_EQ(coin->simultaneousPlayCount, 9);
    // Their routines stop with the object before they could count the copies off.
    sm->GetObject()->SetActive(false);
    // Being switched off and on has to bring the count down. If it stayed at 9, the next request
    // would be dropped as a tenth copy, and so would each one after it.
    sm->GetObject()->SetActive(true);
    device.ClearHistory();
    sm->PlaySFX(SFX::COIN, false);
    EXPECT_EQ(EffectVolumes(coin->clip).size(), 1u);
}

TEST_F(SoundManagerTest, OnlyMutePreferenceOneMutesAndMuteNeverTouchesTheMusic) {
    struct Case {
        const char* stored;  // nullptr: absent
        // The number that is written. `stored` only labels the case and says whether to write at
        // all, so the 0 of the absent case is never stored.
        int value;
        bool muted;
    };
    // Muting compares with exactly 1 and does not treat any nonzero value as true, hence the 2 and
    // -1 cases.
    const std::vector<Case> cases = {{nullptr, 0, false}, {"0", 0, false}, {"1", 1, true}, {"2", 2, false}, {"-1", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        Engine::ResetWorld();
        Prefs::DeleteAll();
        device.ClearHistory();
        // Has to come after the wipe and before Make, since the manager applies the stored value
        // when it starts.
        if (c.stored) Prefs::SetInt(SoundManager::kMutePreferenceKey, c.value);
        SoundManager* sm = Make();
        EXPECT_EQ(SoundManager::IsMuted(), c.muted);
        EXPECT_EQ(sm->sfxPlayer()->mute(), c.muted) << "the stored value is applied when the manager starts";

        sm->PlaySFX(SFX::GET_POINT, false);
        // A looped request goes through the same mute check as the one-shot above, so both kinds
        // are tried.
        sm->PlaySFX(SFX::OUT_OF_MOVES, true);
        Sound* point = sm->GetSound(SFX::GET_POINT);
        EXPECT_EQ(EffectVolumes(point->clip).size(), c.muted ? 0u : 1u);
        EXPECT_EQ(point->simultaneousPlayCount, c.muted ? 0 : 1) << "a muted request counts no copy";
        EXPECT_EQ(sm->sfxPlayer()->IsLoopPlaying(), !c.muted);

        // Music has a player of its own. It is expected to play in the muted case just as in the
        // others.
        sm->PlayMusic(&sm->background_lanuch, true);
        EXPECT_TRUE(MusicPlaying(*sm));
        EXPECT_EQ(sm->musicState, PlayingState::Playing);
    }
}

TEST_F(SoundManagerTest, ToggleMuteStoresRaisesAndSilencesThePlayer) {
    SoundManager* sm = Make();
    std::vector<bool> raised;
    // The handler writes to `raised`, which is declared before the subscription and so is
    // destroyed after it.
    Subscription sub = SoundManager::MuteStatusChanged.Subscribe([&](bool muted) { raised.push_back(muted); });
    sm->ToggleMute();
    // The fallback of -5 makes a toggle that stored nothing show up as a mismatch.
    EXPECT_EQ(Prefs::GetInt(SoundManager::kMutePreferenceKey, -5), SoundManager::MUTED);
    EXPECT_TRUE(sm->sfxPlayer()->mute());
    sm->ToggleMute();
    EXPECT_EQ(Prefs::GetInt(SoundManager::kMutePreferenceKey, -5), SoundManager::UN_MUTED);
    EXPECT_FALSE(sm->sfxPlayer()->mute());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, ALoopPlaysAtItsCeilingAndStopSfxEndsItAndGivesOneShotsTheirRangeBack) {
    SoundManager* sm = Make();
    Sound* loop = sm->GetSound(SFX::OUT_OF_MOVES);
    loop->MaxVol = 0.5f;
    sm->PlaySFX(SFX::OUT_OF_MOVES, true);
    ASSERT_TRUE(sm->sfxPlayer()->IsLoopPlaying());
    ASSERT_FALSE(device.History().empty());
    EXPECT_TRUE(device.History().back().loop);
    // A loop plays at its full ceiling and takes no 1/n share.
    EXPECT_NEAR(device.History().back().volume, 0.5f, 1e-4f);

    sm->StopSfx();
    EXPECT_FALSE(sm->sfxPlayer()->IsLoopPlaying());
    Sound* placed = sm->GetSound(SFX::BLOCK_PLACED);
    placed->MaxVol = 1;
    sm->PlaySFX(SFX::BLOCK_PLACED, false);
    // If the loop's 0.5 still held on the player after StopSfx, this one-shot would come out
    // quieter than its full 1.0.
    EXPECT_NEAR(EffectVolumes(placed->clip).back(), 1.0f, 1e-4f);
}

TEST_F(SoundManagerTest, MusicWhileSwitchedOffLoadsButNeverPlaysUntilSwitchedOn) {
    Prefs::SetInt(SoundManager::kMusicPreferenceKey, SoundManager::MUSIC_OFF);
    SoundManager* sm = Make();
    std::vector<bool> raised;
    Subscription sub = SoundManager::MusicStatusChanged.Subscribe([&](bool on) { raised.push_back(on); });

    sm->PlayMusic(&sm->background_lanuch, true);
    // The clip is put on the player although nothing sounds. That is what lets ToggleMusic start
    // it later without another PlayMusic.
    EXPECT_EQ(sm->musicPlayer()->clip(), sm->background_lanuch.clip) << "loaded";
    EXPECT_FALSE(MusicPlaying(*sm));
    EXPECT_EQ(sm->musicState, PlayingState::Stopped);

    // Neither a resume nor a screen change starts it.
    sm->ResumeMusic();
    // The main menu is a screen on which paused music resumes, so it would start the track here if
    // the switch were ignored.
    ScreenEvents::ShowScreenEvent.Raise(SCREENS::MAINMENU);
    EXPECT_FALSE(MusicPlaying(*sm));
    EXPECT_EQ(sm->musicState, PlayingState::Stopped);

    sm->ToggleMusic();
    EXPECT_EQ(Prefs::GetInt(SoundManager::kMusicPreferenceKey, -5), SoundManager::MUSIC_ON);
    EXPECT_TRUE(MusicPlaying(*sm)) << "switching on starts the loaded track from Stopped";
    EXPECT_EQ(sm->musicState, PlayingState::Playing);

    sm->ToggleMusic();
    // Switching off pauses a playing track and does not stop it, so the state is Paused here and
    // not Stopped as at the start.
    EXPECT_EQ(sm->musicState, PlayingState::Paused);
    EXPECT_FALSE(MusicPlaying(*sm));
    sm->ResumeMusic();
    EXPECT_EQ(sm->musicState, PlayingState::Paused) << "a resume while off does nothing";
    // Only the two toggles raise the event. Playing, resuming and changing screens raise nothing.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, MusicPausesOnTheGameOverScreenAndResumesOnAnyOther) {
    SoundManager* sm = Make();
    sm->PlayMusic(&sm->background_lanuch, true);
    ASSERT_EQ(sm->musicState, PlayingState::Playing);
    struct Step {
        SCREENS screen;
        PlayingState state;
    };
    // Game over comes twice to show that a repeated pause leaves the state alone. The main menu
    // then resumes the track, and the in-game screen finds it already playing.
    for (const Step& s : {Step{SCREENS::GAMEOVER, PlayingState::Paused}, Step{SCREENS::GAMEOVER, PlayingState::Paused},
                          Step{SCREENS::MAINMENU, PlayingState::Playing}, Step{SCREENS::INGAME, PlayingState::Playing}}) {
        SCOPED_TRACE(EnumName(s.screen));
        ScreenEvents::ShowScreenEvent.Raise(s.screen);
        EXPECT_EQ(sm->musicState, s.state);
        EXPECT_EQ(MusicPlaying(*sm), s.state == PlayingState::Playing);
    }
    sm->StopMusic();
    EXPECT_EQ(sm->musicState, PlayingState::Stopped);
    sm->PauseMusic();
    // Paused is the state from which the next screen brings the music back, so a stopped track
    // must not slip into it.
    EXPECT_EQ(sm->musicState, PlayingState::Stopped) << "only a playing track pauses";
}

TEST_F(SoundManagerTest, TheAppInTheBackgroundHoldsTheMusicAndBringsBackOnlyWhatItHeld) {
    SoundManager* sm = Make();
    sm->PlayMusic(&sm->background_lanuch, true);
    Scene::Current().BroadcastApplicationPause(true);
    EXPECT_FALSE(MusicPlaying(*sm));
    Scene::Current().BroadcastApplicationPause(false);
    EXPECT_TRUE(MusicPlaying(*sm));

    // The track is already paused before the app leaves, so the background hold has nothing to
    // hold. Coming back must not start music over a game-over screen.
    sm->PauseMusic();  // game over
    Scene::Current().BroadcastApplicationPause(true);
    Scene::Current().BroadcastApplicationPause(false);
    EXPECT_FALSE(MusicPlaying(*sm));
    EXPECT_EQ(sm->musicState, PlayingState::Paused);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItself) {
    SoundManager* first = Make();
    Object* second = Object::Create("SoundManager2");
    second->AddComponent<SoundManager>(&device);
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), first);
    // The whole object goes, not just its SoundManager component.
    EXPECT_EQ(Object::Find("SoundManager2"), nullptr);
}

TEST_F(SoundManagerTest, TheVolumeTableSkipsWhatItCannotUse) {
    SoundManager* sm = Make();
    // Known ceilings of 1, so that a refused entry shows as an unchanged value and an accepted one
    // as a new value.
    sm->GetSound(SFX::BUTTON)->MaxVol = 1;
    sm->GetSound(SFX::COIN)->MaxVol = 1;
    testing::ErrorLog errors;
    // Two of the five entries apply: BUTTON, and "music", which is no SFX name but sets the launch
    // track. The other three are refused one by one and do not stop the rest. Keys are names, so
    // "1" is not read as an enum value.
    sm->ApplyVolumes(nlohmann::json::parse(R"({"MaxVol": {"BUTTON": 0.25, "COIN": 2, "1": 0.1, "NOPE": 0.5, "music": 0.3}})"));
    EXPECT_FLOAT_EQ(sm->GetSound(SFX::BUTTON)->MaxVol, 0.25f);
    EXPECT_FLOAT_EQ(sm->GetSound(SFX::COIN)->MaxVol, 1.0f) << "out of range";
    EXPECT_FLOAT_EQ(sm->background_lanuch.MaxVol, 0.3f);
    EXPECT_EQ(errors.Count(), 3u) << "COIN, \"1\" and NOPE";
    // An array where an object is expected. BUTTON keeps the 0.25 of the last good table and does
    // not fall back to 1.
    sm->ApplyVolumes(nlohmann::json::array());
    EXPECT_FLOAT_EQ(sm->GetSound(SFX::BUTTON)->MaxVol, 0.25f) << "a malformed table changes nothing";
}

TEST_F(SoundManagerTest, TheSettingsControlsShowTheStateAndSwitchIt) {
    Make();
    Object* musicRoot = Object::Create("Music");
    Object* musicOn = Object::Create("MusicOn", musicRoot);
    Object* musicOff = Object::Create("MusicOff", musicRoot);
    Object* soundRoot = Object::Create("Sound");
    Object* soundOn = Object::Create("SoundOn", soundRoot);
    Object* soundOff = Object::Create("SoundOff", soundRoot);
    // Both roots are inactive while the components are added and their buttons assigned, so the
    // controls wake with those fields already filled.
    musicRoot->SetActive(false);
    soundRoot->SetActive(false);
    auto* music = musicRoot->AddComponent<SettingsMusic>();
    music->musicOnBtn = musicOn;
    music->musicOffBtn = musicOff;
    auto* sound = soundRoot->AddComponent<SettingsSoundEffects>();
    sound->soundOnBtn = soundOn;
    sound->soundOffBtn = soundOff;
    musicRoot->SetActive(true);
    soundRoot->SetActive(true);

    struct Expect {
        // There is no field for the music-on control, because it is expected to be shown in both
        // states.
        bool musicOffShown, soundOnShown, soundOffShown;
    };
    auto check = [&](const Expect& e) {
        EXPECT_TRUE(musicOn->ActiveSelf()) << "the music-on control stays under the off one";
        EXPECT_EQ(musicOff->ActiveSelf(), e.musicOffShown);
        EXPECT_EQ(soundOn->ActiveSelf(), e.soundOnShown);
        EXPECT_EQ(soundOff->ActiveSelf(), e.soundOffShown);
    };
    // With no stored preferences both music and sound count as on.
    check({false, true, false});
    music->ToggleMusic();
    sound->ToggleSound();
    check({true, false, true});
    // The controls act through the manager, so its static queries must agree with what the buttons
    // show.
    EXPECT_TRUE(SoundManager::IsMusicOff());
    EXPECT_TRUE(SoundManager::IsMuted());
    music->ToggleMusic();
    sound->ToggleSound();
    check({false, true, false});
}

}  // namespace
}  // namespace tessera
