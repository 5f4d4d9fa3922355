/*
 * Drives the board's visual feedback through a live world and checks what a player would see:
 * cheer-up texts, flashes, border glow, camera jolts, the board background, pooled effects and how
 * the quality level changes the drawing. The fixture builds that world before each test, and the
 * tables of cases build it again where a case must not inherit effects or pooled objects. A test
 * raises a game event or calls an effect directly, steps frames or seconds, then reads object
 * state. The last test draws into a counting renderer instead. Time scale, quality, asset roots
 * and language outlive a world, so the code that changes them also puts them back.
 */
#include "play/vfx_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/localization_service.h"
#include "game/game_manager.h"
#include "game/screen_shown.h"
#include "platform/assets.h"
#include "platform/gfx/renderer.h"
#include "platform/quality_settings.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/world_drawer.h"
#include "platform/storage/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "play/camera_shake.h"
#include "play/cheer_up_texts.h"
#include "play/effects_board.h"
#include "play/effects_particles.h"
#include "play/effects_templates.h"
#include "play/grid_background.h"
#include "support/wired_stand_ins.h"
#include "game/object_pool.h"
#include "play/pool_templates.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

class VfxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needs the engine that the base SetUp prepares, so it comes second.
        Build();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The time scale is not part of the world, so a test that paused the game would otherwise
        // slow down the tests after it.
        Time::SetTimeScale(1);
    }

    // A fresh world: pool, controller, camera with a shaker, and the board's effects.
    void Build() {
        // Object pointers taken before this call belong to the old world; the members below are
        // all assigned again for that reason.
        Engine::ResetWorld();
        sounds.sounds.clear();
        std::vector<ObjectToPool> rows = EffectObjectToPools();
        // With nothing made in advance, the first object taken from the pool is number 0 and a
        // waiting count of 1 means exactly that object came back. The checks on "CheerUpText0" and
        // WaitingCount rest on this.
        for (ObjectToPool& row : rows) row.initialCount = 0;
        pool = Object::Create("Pool")->AddComponent<ObjectPoolingManager>(rows);
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        camera = Object::Create("Main Camera");
        // Placed before any effect can run, so tests can compare against rest from the first
        // frame.
        camera->SetLocalPosition(rest);
        camera->AddComponent<Camera>();
        shaker = camera->AddComponent<CameraShake>();
        fx = BuildBoardEffects(nullptr, {0, 0, 0});
        Frames(1);
    }

    // A level has several texts and the choice among them is not fixed, so a test can check
    // membership but not one exact string. Keys are translated at the time of the call, in the
    // language then set.
    static bool IsOneOf(const std::string& text, CheerUpLevel level) {
        for (const std::string& key : CheerUpKeys(level)) {
            if (Translate(key) == text) return true;
        }
        return false;
    }

    // The text of the cheer-up object on show, if any.
    static std::optional<std::string> ShownCheerUp() {
        for (CheerUpText* c : Scene::Current().FindAll<CheerUpText>(false)) {
            if (c->cheerUpText) return c->cheerUpText->text;
        }
        return std::nullopt;
    }

    // Gives -1 when there is no "Top" object, which keeps a missing glow apart from a fully
    // transparent one: an expectation of exactly 0 fails if the object is gone.
    float TopGlowAlpha() const {
        Object* top = Object::Find("Top");
        return top ? top->GetComponent<SpriteRenderer>()->color.a : -1;
    }

    // The three coordinates differ and none is zero, so a camera put back at the origin, or with
    // its axes mixed up, does not pass for one at rest.
    const Vec3 rest{1.5f, -2.0f, -10.0f};
    testing::SoundRecorder sounds;  // the effects asked of the wired sounds
    // This and the pointers below are not owned here; they hold until the next world reset.
    ObjectPoolingManager* pool = nullptr;
    GameManager* gm = nullptr;
    Object* camera = nullptr;
    CameraShake* shaker = nullptr;
    BoardEffects fx;
};

// ---- cheer-up ------------------------------------------------------------------------------

TEST_F(VfxTest, CheerUpFeedbackGrowsWithTheClear) {
    using F = VFXManager::Flash;
    using L = CheerUpLevel;
    struct Case {
        GameMode mode;
        int squares;
        std::optional<L> text;
        F flash;
        const char* sound;  // null: none
        bool glow;
    };
    // The Match3 rows step through each count from 2 to 8, where the feedback changes. For
    // example, 4 squares give a Low text and the glow without a flash, and 5 add the Mid flash and
    // move on to CLEAR_2. Line clears follow another scale: 19 squares still give a Low text but
    // already the High flash.
    const Case cases[] = {
        {GameMode::Match3, 2, std::nullopt, F::None, nullptr, false},
        {GameMode::Match3, 3, std::nullopt, F::None, "CLEAR_1", false},
        {GameMode::Match3, 4, L::Low, F::None, "CLEAR_1", true},
        {GameMode::Match3, 5, L::Mid, F::Mid, "CLEAR_2", true},
        {GameMode::Match3, 6, L::Mid, F::Mid, "CLEAR_3", true},
        {GameMode::Match3, 7, L::High, F::High, "CLEAR_4", true},
        {GameMode::Match3, 8, L::High, F::High, "CLEAR_5", true},
        {GameMode::Match3, 12, L::Extraordinary, F::High, "CLEAR_5", true},
        {GameMode::MatchLine, 0, std::nullopt, F::None, nullptr, false},
        {GameMode::MatchLine, 10, std::nullopt, F::None, "CLEAR_1", false},
        {GameMode::MatchLine, 19, L::Low, F::High, "CLEAR_2", true},
        {GameMode::MatchLine, 30, L::Mid, F::High, "CLEAR_3", true},
        {GameMode::MatchLine, 36, L::High, F::High, "CLEAR_4", true},
        {GameMode::MatchLine, 50, L::Extraordinary, F::High, "CLEAR_5", true},
        {GameMode::MatchLine, 64, L::Extraordinary, F::High, "CLEAR_5", true},
        {GameMode::None, 10, std::nullopt, F::None, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.mode)) + " " + std::to_string(c.squares));
        // Also empties the sound list, so the comparison below demands exactly one sound, or none,
        // for this row.
        Build();
        // The removal's own mode counts, not the one in play when it is heard (none here).
        ASSERT_EQ(gm->CurrGameMode(), GameMode::None);
        GameManager::OnSquaresRemoved.Raise({c.mode, c.squares, 0});

        EXPECT_EQ(sounds.sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        std::optional<std::string> shown = ShownCheerUp();
        if (c.text) {
            // Must be an ASSERT because the next line reads the value. A failure here ends the
            // whole test, not just this row.
            ASSERT_TRUE(shown.has_value());
            EXPECT_TRUE(IsOneOf(*shown, *c.text)) << *shown;
        } else {
            EXPECT_FALSE(shown.has_value());
            EXPECT_EQ(Object::Find("CheerUpText0"), nullptr) << "nothing is taken from the pool";
        }
        EXPECT_EQ(fx.vfx->GridBGFlashMidObject->ActiveSelf(), c.flash == F::Mid);
        EXPECT_EQ(fx.vfx->GridBGFlashHighObject->ActiveSelf(), c.flash == F::High);
        EXPECT_FALSE(fx.vfx->GridBGFlashGameOverObject->ActiveSelf());
        // The glow is read some frames later than the flashes because it fades in, while the flash
        // objects are switched on within the event itself.
        Frames(4);
        EXPECT_EQ(TopGlowAlpha() > 0, c.glow);
    }
}

TEST_F(VfxTest, FlashesAndCheerUpTextsEndTheirOwnDisplay) {
    // CheerUp is called directly here, without a removal event, so the count it works from is set
    // by hand. Seven is a High clear in the table above.
    fx.vfx->matchColorCount = 7;
    fx.vfx->CheerUp(GameMode::Match3);
    Ref<Object> text = Object::Find("CheerUpText0");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->ActiveSelf());
    // Long enough for the flash, the text and the glow all to have finished.
    Seconds(1.3);
    EXPECT_FALSE(fx.vfx->GridBGFlashHighObject->ActiveSelf());
    EXPECT_FALSE(text->ActiveSelf());
    // The text was handed back for reuse, not merely hidden.
    EXPECT_EQ(pool->WaitingCount(ObjectPoolType::CHEERUP_TEXT), 1u);
    EXPECT_FLOAT_EQ(TopGlowAlpha(), 0.0f);

    // A second clear while the flash still shows starts it over.
    fx.vfx->CheerUp(GameMode::Match3);
    Seconds(0.3);
    fx.vfx->CheerUp(GameMode::Match3);
    // This is 0.6 s after the first request but 0.3 s after the second. The check tells a restart
    // from a flash left running only as long as one flash lasts between those two times.
    Seconds(0.3);
    EXPECT_TRUE(fx.vfx->GridBGFlashHighObject->ActiveSelf());
}

TEST_F(VfxTest, CheerUpTextsComeFromTheLocalisationAndReloadOnChange) {
    EXPECT_EQ(fx.vfx->lowCheerUps, (std::vector<std::string>{"Good!", "Cool!", "Neat!"}));

    testing_config::ScratchDir dir;
    // Two of the three low keys are left out on purpose, so the reload at the end can show what a
    // missing key turns into.
    dir.Write("Localization/English.csv", "key,text\ncheerUpGood,Good!\n");
    dir.Write("Localization/French.csv", "key,text\ncheerUpGood,Bien !\ncheerUpCool,Cool !\ncheerUpNeat,Chouette !\n");
    Assets::SetRoots({dir.Path()});
    // The lists are compared right after this call with no frame between, so the reload has to
    // happen inside the change notification.
    LocalizationService::Instance().SetLocalization("French");
    EXPECT_EQ(fx.vfx->lowCheerUps, (std::vector<std::string>{"Bien !", "Cool !", "Chouette !"}));
    // The French file has no keys for this level, yet the list keeps its three entries: a missing
    // key still yields a text.
    EXPECT_EQ(fx.vfx->extraordinaryCheerUps.size(), 3u);

    // A language change made while the object is off goes unheard, so enabling must read the texts
    // again; otherwise the French ones would stay.
    fx.vfx->GetObject()->SetActive(false);
    LocalizationService::Instance().SetLocalization("English");
    EXPECT_EQ(fx.vfx->lowCheerUps.front(), "Bien !") << "not listening while disabled";
    fx.vfx->GetObject()->SetActive(true);
    EXPECT_EQ(fx.vfx->lowCheerUps.front(), "Good!") << "read again when enabled";
    EXPECT_EQ(fx.vfx->lowCheerUps[1], "[ERROR KEY cheerUpCool]");

    // The roots go back first and the stored preferences are cleared, so that the restarted
    // service starts from the ordinary files and settings. The checks above are all EXPECTs, so a
    // failed one does not skip this cleanup.
    Assets::ResetRoots();
    Prefs::DeleteAll();
    LocalizationService::Restart();
}

// ---- camera jolt -----------------------------------------------------------------------------

TEST_F(VfxTest, JoltHoldsOneOffsetAndReturnsTheCameraExactly) {
    struct Request {
        bool vertical;
        float duration, amount;
        // With 0, the next request arrives in the same frame, before the first jolt has had any
        // time to run.
        int framesAfter;  // frames before the next request
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        float timeScale;
    };
    // The mid-way case changes axis after 6 frames, so any vertical offset left over from the
    // first jolt shows up as a non-zero y. The paused case runs at time scale 0 and must still
    // end, which it can do only if the jolt does not count scaled game time.
    const Case cases[] = {
        {"vertical", {{true, 0.3f, 0.5f, 0}}, 1},
        {"horizontal", {{false, 0.3f, 0.78f, 0}}, 1},
        {"two in a row", {{true, 0.15f, 0.33f, 0}, {true, 0.24f, 0.42f, 0}}, 1},
        {"replaced mid-way by the other axis", {{true, 0.3f, 0.5f, 6}, {false, 0.2f, 0.6f, 0}}, 1},
        {"paused game time", {{true, 0.3f, 0.5f, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Time::SetTimeScale(c.timeScale);
        for (const Request& r : c.requests) {
            if (r.vertical) {
                shaker->Shake(r.duration, r.amount);
            } else {
                shaker->ShakeN(r.duration, r.amount);
            }
            Frames(r.framesAfter);
        }
        const Request& last = c.requests.back();
        // Held, not vibrating: the same offset every frame, on the last request's axis only.
        std::optional<Vec3> held;
        // Frames are counted at 60 a second, and stopping 2 short keeps rounding at the end of the
        // jolt out of the check. A 0.3 s jolt is 18 frames, of which 16 are looked at.
        for (int f = 0; f < static_cast<int>(last.duration * 60) - 2; ++f) {
            Vec3 p = camera->LocalPosition();
            if (!held) held = p;
            EXPECT_EQ(p, *held);
            Vec3 d = p - rest;
            EXPECT_EQ(last.vertical ? d.x : d.y, 0.0f);
            EXPECT_EQ(d.z, 0.0f);
            // The amount is an upper bound on the offset, not its exact size; the small margin
            // covers float rounding.
            EXPECT_LE(std::fabs(last.vertical ? d.y : d.x), last.amount + 1e-5f);
            Frames(1);
        }
        // Carries the count past the end: 16 + 6 = 22 frames for a jolt of 18.
        Frames(6);
        // Compared exactly, so a return that adds and subtracts offsets and leaves a rounding
        // remainder would fail.
        EXPECT_EQ(camera->LocalPosition(), rest);
        EXPECT_FALSE(shaker->Shaking());
        Time::SetTimeScale(1);
    }
}

TEST_F(VfxTest, ClearShakeEndsWithTheSecondRequest) {
    struct Case {
        int n;
        float seconds;  // of the jolt the player sees
    };
    // The time per square is itself longer for the bigger clear: 3 squares give 0.045 s, about 2.7
    // frames, and 10 give 0.24 s, about 14.4 frames.
    for (Case c : {Case{3, 3 * 0.015f}, Case{10, 10 * 0.024f}}) {
        SCOPED_TRACE(c.n);
        Build();
        CameraShake::ShakeOnClear(c.n);
        // The offset is in place as soon as the call returns, before a frame has passed.
        EXPECT_NE(camera->LocalPosition().y, rest.y);
        // Stops while the jolt must still be running: after 1 frame for 3 squares, after 13 for
        // 10. The 4 frames further on reach 5 and 17, past both ends.
        Frames(static_cast<int>(c.seconds * 60) - 1);
        EXPECT_TRUE(shaker->Shaking());
        Frames(4);
        EXPECT_EQ(camera->LocalPosition(), rest);
    }
}

TEST_F(VfxTest, DeactivatingTheShakerMidJoltPutsTheCameraBack) {
    shaker->Shake(1.0f, 0.8f);
    Frames(5);
    // No frame runs before the check, so the deactivation itself has to restore the position.
    camera->SetActive(false);
    EXPECT_EQ(camera->LocalPosition(), rest);
    camera->SetActive(true);
    // Outlasts the 60 frames of the one-second jolt, so a late ending of the interrupted jolt
    // would have had its chance to move the camera.
    Frames(70);
    EXPECT_EQ(camera->LocalPosition(), rest);
}

TEST_F(VfxTest, GameOverFlashesGlowsAndJoltsSideways) {
    fx.vfx->GameOverFX();
    EXPECT_TRUE(fx.vfx->GridBGFlashGameOverObject->ActiveSelf());
    // A vertical jolt would already have changed y here, since the offset applies at once.
    EXPECT_EQ(camera->LocalPosition().y, rest.y);
    Frames(3);
    EXPECT_GT(TopGlowAlpha(), 0.0f);
    Seconds(2);
    EXPECT_EQ(camera->LocalPosition(), rest);
    EXPECT_FALSE(fx.vfx->GridBGFlashGameOverObject->ActiveSelf());
    EXPECT_FLOAT_EQ(TopGlowAlpha(), 0.0f);
}

// ---- board background ------------------------------------------------------------------------

TEST_F(VfxTest, BackgroundShowsWithANewBoardAndHidesOffTheGame) {
    // The built panel has to come first, because it uses the world made in SetUp; the second pass
    // replaces that world.
    for (bool givenFrame : {false, true}) {
        SCOPED_TRACE(givenFrame ? "the scene's own frame" : "the built panel");
        Object* bg = fx.background->gridBackground.get();
        if (givenFrame) {
            Build();
            // After this second reset fx alone is built again, so pool, gm, camera and shaker must
            // not be used in the rest of this pass.
            Engine::ResetWorld();
            Object* frame = Object::Create("BoardFrame");
            Object* vfxObject = Object::Create("VFX");
            fx = BuildBoardEffects(nullptr, {0, 1, 0}, {vfxObject, frame});
            EXPECT_EQ(fx.vfx->GetObject(), vfxObject);
            bg = frame;
            // The supplied frame is hidden by going to the home screen, whereas the built panel is
            // expected to be hidden without any event. Both passes then start from the same state.
            ScreenShownEvents::OnScreenShown.Raise({.home = true});
        }
        ASSERT_EQ(fx.background->gridBackground.get(), bg);
        EXPECT_FALSE(bg->ActiveSelf());

        GameManager::OnGridGenerated.Raise();
        EXPECT_TRUE(bg->ActiveSelf());
        Object* dot = Object::Find("GridParticle1")->Child(0);
        const Vec3 before = dot->LocalPosition();
        Seconds(0.5);
        EXPECT_NE(dot->LocalPosition(), before) << "the ambient particles play";

        ScreenShownEvents::OnScreenShown.Raise({.board = true});
        EXPECT_TRUE(bg->ActiveSelf());
        // No flag set stands for a screen that is neither home nor board.
        ScreenShownEvents::OnScreenShown.Raise({});
        EXPECT_FALSE(bg->ActiveSelf());

        // Shown again first, so that the hiding checked below comes from the state change and not
        // from the screen event above.
        GameManager::OnGridGenerated.Raise();
        GameManager::GameStateChanged.Raise(GameState::Prepare, GameState::GameOver);
        EXPECT_FALSE(bg->ActiveSelf());
        // Read after the rewind; the same position half a second later proves the particles
        // stopped as well as went back.
        const Vec3 rewound = dot->LocalPosition();
        Seconds(0.5);
        EXPECT_EQ(dot->LocalPosition(), rewound) << "preparing rewinds and stops the particles";
    }
}

// ---- pooled effects --------------------------------------------------------------------------

TEST_F(VfxTest, PooledEffectsReplayFromTheStartAndGoBackByThemselves) {
    struct Case {
        ObjectPoolType kind;
        float seconds;
        bool selfActivating;  // returns on any activation (else through EnableAndSetActive)
    };
    const Case cases[] = {
        {ObjectPoolType::MINO_CLEAR_PARTICLE, PoolLook::clearParticleSeconds, true},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, PoolLook::lineEffectSeconds, true},
        {ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, PoolLook::lineEffectSeconds, true},
        {ObjectPoolType::BOMB_PARTICLE_EFFECT, PoolLook::bombEffectSeconds, true},
        {ObjectPoolType::CHEERUP_TEXT, EffectDelays::cheerUpSeconds, false},
        {ObjectPoolType::SCORE_BONUS, EffectDelays::bonusBannerSeconds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.kind));
        Build();
        // Kept across both uses but not across cases, as each case has a new pool.
        Object* first = nullptr;
        for (int use = 0; use < 2; ++use) {
            Object* o = pool->Get(c.kind);
            ASSERT_NE(o, nullptr);
            if (use == 0) first = o;
            EXPECT_EQ(o, first) << "the second use reuses the first object";
            EXPECT_FALSE(o->ActiveSelf());
            // The position is set while the object is inactive, the order the line effects depend
            // on, since they adjust it when activated.
            o->SetPosition({3, 4, 0});
            if (c.selfActivating) {
                o->SetActive(true);
            } else {
                o->GetComponent<PoolObject>()->EnableAndSetActive();
            }
            std::vector<ParticleBurst*> bursts;
            o->GetComponentsInChildren(bursts);
            // Kinds without particles leave this list empty and are checked by their timing alone.
            for (ParticleBurst* b : bursts) {
                EXPECT_TRUE(b->Playing());
                // Matters most on the second use: the first ran the burst well past 0, so a burst
                // that merely resumed would show here.
                EXPECT_EQ(b->Elapsed(), 0.0f) << "played from time 0";
            }
            // Together with the 0.2 s below this brackets the lifetime: still showing 0.1 s before
            // its end, gone 0.1 s after it.
            Seconds(c.seconds - 0.1);
            EXPECT_TRUE(o->ActiveSelf());
            Seconds(0.2);
            EXPECT_FALSE(o->ActiveSelf());
            EXPECT_EQ(pool->WaitingCount(c.kind), 1u);
        }
    }
}

TEST_F(VfxTest, LineEffectsSpanTheBoardFromTheMiddleCellOfTheirLine) {
    Object* anchor = Object::Create("GridPosition");
    anchor->SetPosition({0, 1, 0});
    // The line effects take the middle of the board from this anchor, so it has to be set before
    // one is activated.
    gm->SetGridPosition(anchor);
    struct Case {
        ObjectPoolType kind;
        Vec3 placed, shown;
    };
    // One coordinate is kept and the other comes from the anchor at (0, 1). The horizontal effect
    // placed at (1, -3) keeps its row and moves to x 0; the vertical one placed at (5, -1) keeps
    // its column and moves to y 1.
    for (Case c : {Case{ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H, {1, -3, 0}, {0, -3, 0}},
                   Case{ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_V, {5, -1, 0}, {5, 1, 0}}}) {
        SCOPED_TRACE(EnumName(c.kind));
        Object* o = pool->Get(c.kind);
        o->SetPosition(c.placed);
        o->SetActive(true);
        EXPECT_EQ(o->Position(), c.shown);
    }
}

// ---- quality levels ------------------------------------------------------------------------

namespace quality {

// Remembers what the world drawer asks for, by sprite name.
class DrawCounter final : public Renderer {
public:
    std::map<std::string, int> sprites;  // name -> draws
    int texts = 0;
    // Overwritten by each sprite, so after a draw it holds the topmost one.
    SpriteDraw last;
    // Filled by the test with the same ids it gives the sprite library; an id not listed here is
    // counted as "other".
    std::map<TextureId, std::string> names;

    TextureId LoadTexture(const std::string&) override { return 0; }
    TextureId CreateTexture(const Image&) override { return 0; }
    bool UpdateTexture(TextureId, const Image&) override { return false; }
    void DestroyTexture(TextureId) override {}
    Vec2i TextureSize(TextureId) const override { return {64, 64}; }
    void BeginFrame(Color) override {}
    void DrawSprite(const SpriteDraw& s) override {
        ++sprites[names.count(s.texture) ? names[s.texture] : "other"];
        last = s;
    }
    void DrawRect(const RectF&, Color) override {}
    void DrawRect(const RectF&, Color, const RectF&) override {}
    void DrawText(const TextDraw&) override { ++texts; }
    Vec2 MeasureText(std::string_view, float, bool, float) override { return {}; }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
    bool SaveScreenshot(const std::string&) override { return false; }
    // The vignette check compares against this size, so the two must change together.
    Vec2i OutputSize() const override { return {1080, 1920}; }
    RendererStats Stats() const override { return {}; }
    const char* Name() const override { return "counter"; }
    // Counts sprites, including "other", but neither texts nor rectangles.
    int Total() const {
        int n = 0;
        for (const auto& [name, count] : sprites) n += count;
        return n;
    }
};

}  // namespace quality

TEST_F(VfxTest, TheQualityLevelDecidesWhichEffectsAreDrawnAndPostProcessingAddsTheVignette) {
    struct Drawn {
        int total = 0, particles = 0, glows = 0, rings = 0, flats = 0, texts = 0, vignettes = 0;
        // Copied out because the counter does not outlive the lambda that draws.
        SpriteDraw last;
    };
    // The same moment of play at each level: a clear's burst, a line sweep and a bomb going off
    // while the board flashes and a cheer-up text shows over the drifting dots.
    auto drawAt = [&](int level, bool post) {
        Build();
        // Set before any effect starts, so the same level governs both the starting of the effects
        // and their drawing.
        QualitySettings::level = level;
        QualitySettings::postProcessing = post;
        fx.background->Show();
        fx.vfx->matchColorCount = 7;
        fx.vfx->CheerUp(GameMode::Match3);
        for (ObjectPoolType kind : {ObjectPoolType::MINO_CLEAR_PARTICLE, ObjectPoolType::LINECLEAR_PARTICLE_EFFECT_H,
                                    ObjectPoolType::BOMB_PARTICLE_EFFECT}) {
            pool->Get(kind)->SetActive(true);
        }
        Frames(3);
        quality::DrawCounter counter;
        SpriteLibrary library(counter);
        const char* names[] = {"particle", "glow", "ring", "white", "vignette", "star_burst"};
        // Ids begin at 1 because this renderer returns 0 for any texture it is asked to load or
        // create, and those must not be taken for a named sprite. The upper limit has to match the
        // number of names.
        for (TextureId id = 1; id <= 6; ++id) {
            library.Put(names[id - 1], id);
            counter.names[id] = names[id - 1];
        }
        WorldDrawer(counter, library).Draw(*camera->GetComponent<Camera>());
        Drawn d;
        d.total = counter.Total();
        // Looking up a name that was not drawn adds it with a count of 0, so absent sprites need
        // no special case.
        d.particles = counter.sprites["particle"];
        d.glows = counter.sprites["glow"];
        d.rings = counter.sprites["ring"];
        d.flats = counter.sprites["white"];
        d.texts = counter.texts;
        d.vignettes = counter.sprites["vignette"];
        d.last = counter.last;
        return d;
    };

    Drawn at[4];
    for (int level = 0; level <= 3; ++level) at[level] = drawAt(level, false);
    // Both settings are static, so they are put back before the checks and again after the last
    // draw.
    QualitySettings::level = 3;
    QualitySettings::postProcessing = false;

    EXPECT_EQ(at[0].particles, 0) << "the plainest level throws no particles and has no drifting dots";
    // Neither count can be negative, so a sum of 0 means there are none of either.
    EXPECT_EQ(at[0].glows + at[0].rings, 0);
    EXPECT_GT(at[0].flats, 0) << "the bomb's flash of its block is part of the move, kept at every level";
    EXPECT_GT(at[1].flats, at[0].flats) << "board flashes and the border glow from level 1";
    EXPECT_GT(at[1].texts, at[0].texts) << "the cheer-up text's shadow from level 1";
    EXPECT_EQ(at[1].glows + at[1].rings, 0);
    EXPECT_GT(at[2].glows, 0);
    EXPECT_GT(at[2].rings, 0);
    // Each level must draw strictly more than the one below, so a level that added nothing would
    // fail even if its own effects were present.
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_GT(at[level].particles, at[level - 1].particles);
        EXPECT_GT(at[level].total, at[level - 1].total);
        EXPECT_EQ(at[level].vignettes, 0) << "post-processing is off";
    }

    // Uses level 2 so that the total can be set against the earlier run at the same level. The
    // difference of exactly one holds only while the scene draws the same number of sprites each
    // time it is built.
    const Drawn post = drawAt(2, true);
    QualitySettings::level = 3;
    QualitySettings::postProcessing = false;
    EXPECT_EQ(post.total, at[2].total + 1) << "post-processing is one draw more";
    EXPECT_EQ(post.vignettes, 1);
    EXPECT_EQ(post.last.w, 1080.0f) << "last, over the whole picture";
    EXPECT_EQ(post.last.h, 1920.0f);
}

}  // namespace
}  // namespace tessera
