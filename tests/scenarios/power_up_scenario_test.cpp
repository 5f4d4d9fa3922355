// Power-ups in the running app: bought from the in-game panel by tapping its buttons, used by
// dragging the power-up piece onto the board, unlocked by scoring.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/analytics_recorder.h"
#include "support/wired_stand_ins.h"
#include "economy/reward_granting.h"
#include "config/game_config_manager.h"
#include "game/coin_events.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "play/power_up_element.h"
#include "play/power_up_manager.h"
#include "play/power_ups_widget.h"
#include "scenarios/game_scenario_fixture.h"

namespace tessera {
namespace {

using testing::BoardArgs;
using testing::GameScenarioTest;

// One free cell in every row and every column, so no line is full: (r, (r + 3) mod 10).
char OneFreePerLine(int r, int c) { return c == (r + 3) % 10 ? '.' : static_cast<char>('1' + (r + c) % 3); }
// A few squares: four on the rocket's cross at (3, 7), which itself is free, and one off it.
char FewSquares(int r, int c) {
    const bool onCross = (r == 3 && (c == 0 || c == 9)) || (c == 7 && (r == 0 || r == 9));
    // The conditional operator binds more loosely than ||, so the whole "on the cross or on (5,
    // 5)" test chooses between square and free cell.
    return onCross || (r == 5 && c == 5) ? '4' : '.';
}
// Two colours that never touch themselves (no group of three), but for a free 3 x 3 corner.
char CheckerWithFreeCorner(int r, int c) {
    if (r < 3 && c < 3) return '.';
    return (r + c) % 2 == 0 ? '1' : '2';
}

const char* kButtons[] = {"PowerUp_ROCKET", "PowerUp_BOMB", "PowerUp_REFRESH"};

// Coins and free uses kept in the test, for tests that need exact amounts whatever the player's
// seeded profile holds.
struct FakeWallet : testing::StandIn<Wallet> {
    int64_t coins = 0;
    std::map<std::string, int32_t> uses;
    // Only RemoveCoins adds to this list, so an empty one proves that nothing was charged, even if
    // the balance happened to come out the same.
    std::vector<std::pair<int64_t, std::string>> spent;

    void Clear() {
        coins = 0;
        uses.clear();
        spent.clear();
    }
    int64_t Coins() const override { return coins; }
    void AddCoins(int64_t amount, const std::string&) override { coins += amount; }
    // The balance is changed before CoinsUpdated goes out, so a listener that reads Coins() in its
    // handler gets the new amount. Nothing stops the balance from going below zero: the caller has
    // to check it first.
    void RemoveCoins(int64_t amount, const std::string& sink) override {
        coins -= amount;
        spent.emplace_back(amount, sink);
        CoinEvents::CoinsUpdated.Raise(static_cast<int32_t>(coins));
    }
    // Looks the key up with find, because operator[] would insert an entry and cannot be used in a
    // const method. A key never set counts as 0 uses.
    int32_t InventoryUsesLeft(const std::string& key) const override {
        auto it = uses.find(key);
        return it == uses.end() ? 0 : it->second;
    }
    // There is no lower limit: taking 1 from a key with no entry leaves -1, so a use taken by
    // mistake shows up in a test's final count.
    void RemoveInventoryUse(const std::string& key, int32_t n) override { uses[key] -= n; }
    // Passed on to Before(), so coins rewarded this way are not added to the `coins` kept here.
    void RewardCoinsWithAnimation(const Reward& reward, const std::string& eventName, float delay) override {
        Before().RewardCoinsWithAnimation(reward, eventName, delay);
    }
    std::optional<Vec3> WalletPosition() const override { return Before().WalletPosition(); }
};

// Runs the game with its power-up panel and records what comes out of it: clears, analytics
// events, dialogs and unlocks. A test sets unlocks, wallet and configuration first, then calls
// StartGame, lays out a board and taps or drags through scripts. Unlocks live in Prefs and outlast
// a restart, so they are removed both before and after each test.
class PowerUpScenarioTest : public GameScenarioTest {
protected:
    void SetUp() override {
        GameScenarioTest::SetUp();
        ForgetUnlocks();
        Watch();
    }
    void TearDown() override {
        // The handlers write into this fixture's lists, so they are dropped first, before the base
        // class takes the game down.
        subs.Clear();
        ForgetUnlocks();
        GameConfigManager::SetInstanceForTests(nullptr);
        GameScenarioTest::TearDown();
    }
    // After a restart the hooks are new: wrap them again.
    void Watch() {
        // Old subscriptions go first so that no event is recorded twice, and the lists are emptied
        // so that a test counts only what happens from here on.
        subs.Clear();
        cleared.clear();
        clearScores.clear();
        analytics.clear();
        dialogs.Install();
        dialogs.shown.clear();
        dialogs.unlocked.clear();
        // Two signals are kept apart: OnPentoMinosCleared gives the squares removed from the
        // board, OnCleared the clears that count for the score, here without those of the
        // tutorial.
        subs += GameManager::OnPentoMinosCleared.Subscribe([this](const Cleared& e) { cleared.push_back(e.squares); });
        subs += GameManager::OnCleared.Subscribe([this](const Cleared& e) {
            if (!e.tutorial) clearScores.push_back(e.squares);
        });
        // emplace destroys the recorder of the app before the restart, if there is one, and then
        // builds the new one in its place.
        recorder.emplace([this](const std::string& e, const testing::LoggedParams& p) { analytics.emplace_back(e, p); },
                         true);
    }
    static void ForgetUnlocks() {
        for (const char* key : {"ROCKET", "BOMB", "REFRESH"}) Prefs::DeleteKey(key);
    }
    static void UnlockAll() {
        for (PowerUpType t : {PowerUpType::ROCKET, PowerUpType::BOMB, PowerUpType::REFRESH}) {
            PowerUpManager::SetPowerupUnlocked(t);
        }
    }
    // Edits a copy of the built-in configuration and makes it the current one. Call it before
    // StartGame, so that the panel and the unlock scores are set up from the edited values.
    void UseConfig(const std::function<void(RemoteConfig&)>& edit) {
        GameConfig config = GameConfigManager::BuiltInGameConfig();
        edit(config.remoteConfig);
        GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));
    }
    static PowerUp Configured(PowerUpType type) {
        for (const PowerUp& p : GameConfigManager::Instance().RemoteConfig().PowerupsList.PowerUps) {
            if (p.powerUpType == type) return p;
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with an
        // empty PowerUp.
        ADD_FAILURE() << "no " << EnumName(type) << " in the configuration";
        return {};
    }
    // Starts a game of `mode` with the power-up panel on screen. The in-game screen brings its
    // own panel; without one the test puts a panel on a canvas of its own.
    void StartGame(const std::string& mode) {
        RunScript("mode " + mode + "\nwait 3\n");
        if (!FindUIObjectByName("PowerUpsWidget")) {
            Canvas* canvas = CreateUICanvas("PowerUpTestCanvas", 10);
            Object* panel = PowerUpsWidgetTemplate(canvas->GetObject());
            panel->GetComponent<RectTransform>()->Place(UIAnchor::Bottom, {0, 40}, PowerUpsWidget::panelSize);
            Frames(1);
        }
        // An ASSERT in a helper leaves only the helper. The calling test is marked as failed but
        // carries on, so its later lines may fail as well.
        ASSERT_NE(FindUIObjectByName("PowerUp_BOMB"), nullptr);
    }
    static UIButton* ButtonNamed(const char* name) {
        Object* o = FindUIObjectByName(name);
        return o ? o->GetComponent<UIButton>() : nullptr;
    }
    static bool Interactable(const char* name) {
        UIButton* b = ButtonNamed(name);
        // A missing button is reported here as a failure of its own; without this,
        // EXPECT_FALSE(Interactable(name)) would pass for a button that does not exist.
        EXPECT_NE(b, nullptr) << name;
        return b && b->interactable;
    }
    // Empty both when nothing is selected and when there is no manager, so an empty result alone
    // does not show that a game is running.
    static std::optional<PowerUp> Selected() {
        PowerUpManager* m = PowerUpManager::Instance();
        return m ? m->selectedPowerUp : std::nullopt;
    }
    static PentominoHolder* PowerUpPiece() {
        for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>()) {
            // A piece that has been used can still be in the scene while it waits to be destroyed;
            // it must not be taken for one that can be dragged.
            if (h->IsPowerup() && !h->GetObject()->IsDestroyQueued()) return h;
        }
        return nullptr;
    }
    // Taps the button, drops the power-up piece on the cell and lets the clear finish.
    void UseOn(const char* button, int row, int col) {
        // The two frames give the tap time to produce the piece. Its slot number is then read from
        // the piece itself, because the drag command finds pieces by slot.
        RunScript(std::string("tap ") + button + "\nframes 2\n");
        PentominoHolder* piece = PowerUpPiece();
        ASSERT_NE(piece, nullptr) << "no power-up piece after " << button;
        RunScript("drag slot " + std::to_string(piece->slotIndex) + " to cell " + std::to_string(row) + " " +
                  std::to_string(col) + "\nwait 0.5\n");
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Counts frames at 60 to the second, so 5 s is at most 300 frames. The condition is tested
        // before each frame and once more after the last, so a change made by that last frame is
        // not missed.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // This hides the Count that takes a sound name: inside this fixture a plain Count means
    // squares of one kind on a board.
    int Count(const std::vector<std::string>& rows, char ch) const {
        int n = 0;
        for (const std::string& r : rows)
            for (char x : r) n += x == ch;
        return n;
    }

    SubscriptionBag subs;
    std::vector<int32_t> cleared;
    std::vector<int32_t> clearScores;
    std::vector<std::pair<std::string, testing::LoggedParams>> analytics;
    std::optional<testing::AnalyticsRecorder> recorder;
    testing::DialogsStandIn dialogs;
    // Another name for dialogs.unlocked, not a copy, so it follows each new dialog and is emptied
    // by Watch.
    const std::vector<PowerUpType>& unlockDialogs = dialogs.unlocked;
    // Has no effect until a test calls Install; without that the game uses the player's own
    // wallet.
    FakeWallet wallet;
};

TEST_F(PowerUpScenarioTest, ABombClearsExactlyTheThreeByThreeBlockAroundItsCellPushedInsideAtTheEdges) {
    struct Case {
        int row, col;    // where the bomb is dropped
        int row0, col0;  // top-left corner of the block it clears
    };
    UnlockAll();
    wallet.uses["BOMB"] = 3;
    wallet.Install();
    StartGame("MatchLine");
    // A block centred on (9, 9) would reach row and column 10, so it is pushed back to start at 7;
    // on (0, 0) it is pushed from -1 to 0. The free cells of OneFreePerLine miss all three blocks,
    // so each bomb clears 9 squares.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0}, {9, 9, 7, 7}, {5, 5, 4, 4}}) {
        SCOPED_TRACE("bomb on " + std::to_string(c.row) + ", " + std::to_string(c.col));
        cleared.clear();
        // The full pattern is laid out again for each bomb, so holes left by the one before do not
        // change the count.
        RunScript(BoardArgs(OneFreePerLine));
        UseOn("PowerUp_BOMB", c.row, c.col);
        auto inBlock = [&](int r, int col) { return r >= c.row0 && r < c.row0 + 3 && col >= c.col0 && col < c.col0 + 3; };
        int squaresInBlock = 0;
        const std::vector<std::string> rows = Board();
        for (int r = 0; r < 10; ++r) {
            for (int col = 0; col < 10; ++col) {
                if (inBlock(r, col) && OneFreePerLine(r, col) != '.') ++squaresInBlock;
                const char expected = inBlock(r, col) ? '.' : OneFreePerLine(r, col);
                EXPECT_EQ(rows[r][col] == '.', expected == '.') << "cell " << r << ", " << col;
            }
        }
        EXPECT_EQ(cleared, std::vector<int32_t>{squaresInBlock});
        EXPECT_FALSE(Selected().has_value()) << "the bomb has been used";
    }
    EXPECT_EQ(wallet.uses["BOMB"], 0);
}

TEST_F(PowerUpScenarioTest, ARocketClearsItsRowAndColumnAndScoresThemAsOneClear) {
    struct Case {
        const char* name;
        char (*board)(int, int);
        int32_t squares;
    };
    // Row 3 misses column 6 and column 7 misses row 4: 9 + 9 - 1 shared, the rocket merging into
    // the square on (3, 7). On the sparse board the rocket's own square is one of the five.
    for (const Case& c : std::vector<Case>{{"one free cell per line", OneFreePerLine, 17}, {"a few squares", FewSquares, 5}}) {
        SCOPED_TRACE(c.name);
        Restart();
        Watch();
        UnlockAll();
        wallet.Clear();
        wallet.uses["ROCKET"] = 1;
        wallet.Install();
        StartGame("MatchLine");
        RunScript(BoardArgs(c.board));
        UseOn("PowerUp_ROCKET", 3, 7);
        const std::vector<std::string> rows = Board();
        for (int r = 0; r < 10; ++r) {
            for (int col = 0; col < 10; ++col) {
                const bool crossed = r == 3 || col == 7;
                // On the sparse board this also checks that the square on (5, 5), off the cross,
                // is left alone.
                EXPECT_EQ(rows[r][col] == '.', crossed || c.board(r, col) == '.') << "cell " << r << ", " << col;
            }
        }
        EXPECT_EQ(cleared, std::vector<int32_t>{c.squares});
        EXPECT_EQ(clearScores, std::vector<int32_t>{c.squares}) << "one clear of every square of the cross";
    }
}

TEST_F(PowerUpScenarioTest, WithOneFreeBombTheFirstUseTakesItAndTheSecondCostsCoins) {
    // The player's own wallet and inventory.
    Wallet& h = Wired<Wallet>::Get();
    const PowerUp bomb = Configured(PowerUpType::BOMB);
    UnlockAll();
    StartGame("Match3");
    // The inventory is null in the dump until the profile has loaded. Changing uses or coins
    // before that could be undone by the load, so the test waits up to 5 s.
    ASSERT_TRUE(RunUntil([] { return !ScenarioDriver::Dump()["inventory"].is_null(); }, 5))
        << "the player's profile did not load";
    const int32_t uses = h.InventoryUsesLeft("BOMB");
    // Brings whatever the profile holds to exactly one free bomb and enough coins for another: 3
    // uses lose 2, 0 uses gain 1, and with a price of 80 and 30 coins, 80 + 10 - 30 = 60 are
    // added.
    if (uses > 1) h.RemoveInventoryUse("BOMB", uses - 1);
    if (uses < 1) RewardUserFromReward("test", 1, Reward(RewardType::BOMB, 1 - uses));
    if (h.Coins() < bomb.cost + 10) h.AddCoins(bomb.cost + 10 - h.Coins(), "test");
    ASSERT_EQ(h.InventoryUsesLeft("BOMB"), 1);
    const int64_t coins = h.Coins();
    ASSERT_GE(coins, bomb.cost);
    PowerUpElement* button = FindUIObjectByName("PowerUp_BOMB")->GetComponent<PowerUpElement>();
    button->UpdateData();  // the inventory was changed behind the panel's back
    EXPECT_TRUE(button->freeCountPanel->ActiveSelf());
    EXPECT_EQ(button->freeCountText->text, "1");

    // No two neighbours share a colour here, so Match3 finds no group to clear, and the block
    // around (5, 5) has no free cell: the 9 squares counted below are the bomb's alone.
    RunScript(BoardArgs(CheckerWithFreeCorner));
    UseOn("PowerUp_BOMB", 5, 5);
    EXPECT_EQ(h.InventoryUsesLeft("BOMB"), 0);
    EXPECT_EQ(h.Coins(), coins) << "a free use costs no coins";
    EXPECT_EQ(cleared, std::vector<int32_t>{9});
    EXPECT_TRUE(button->costPanel->ActiveSelf()) << "no free use left: the price shows";
    EXPECT_FALSE(button->freeCountPanel->ActiveSelf());

    RunScript("tap PowerUp_BOMB\nframes 2\n");
    ASSERT_TRUE(Selected().has_value());
    EXPECT_EQ(Selected()->powerUpType, PowerUpType::BOMB);
    // The price is taken when the button is tapped: the piece has not been dropped on the board
    // yet.
    EXPECT_EQ(h.Coins(), coins - bomb.cost);
    EXPECT_EQ(ScenarioDriver::Dump()["selectedPowerUp"], "BOMB");
}

TEST_F(PowerUpScenarioTest, TooFewCoinsAndNoFreeUseOpenTheOutOfCoinsDialogAndSelectNothing) {
    UnlockAll();
    const PowerUp rocket = Configured(PowerUpType::ROCKET);
    // One coin short of the price is the closest balance that must still be refused.
    wallet.coins = rocket.cost - 1;
    wallet.Install();
    StartGame("MatchLine");
    RunScript(BoardArgs(OneFreePerLine));
    EXPECT_TRUE(Interactable("PowerUp_ROCKET")) << "a short balance does not lock the button";
    RunScript("tap PowerUp_ROCKET\nframes 2\n");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"OUT_OF_COINS"});
    EXPECT_FALSE(Selected().has_value());
    EXPECT_EQ(PowerUpPiece(), nullptr) << "no power-up piece";
    EXPECT_TRUE(wallet.spent.empty());
    EXPECT_EQ(wallet.coins, rocket.cost - 1);
    EXPECT_EQ(ScenarioDriver::Dump()["selectedPowerUp"], nullptr);
    for (PentominoHolder* piece : Bar()->Holders()) EXPECT_TRUE(piece->GetObject()->ActiveSelf()) << "the bar stays";
}

TEST_F(PowerUpScenarioTest, ReachingTheUnlockScoreUnlocksForGoodAndShowsTheDialogOnce) {
    UseConfig([](RemoteConfig& r) {
        // The third value is the score that unlocks: 2 for the bomb, reached with two single
        // squares at one point each, and 100000 for the others, far beyond what this test scores.
        r.PowerupsList.PowerUps = {{60, PowerUpType::ROCKET, 100000, 2}, {80, PowerUpType::BOMB, 2, 2},
                                   {40, PowerUpType::REFRESH, 100000, 3}};
    });
    StartGame("Match3");
    EXPECT_FALSE(Interactable("PowerUp_BOMB")) << "locked";
    RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\n");
    EXPECT_TRUE(unlockDialogs.empty()) << "one point is not enough";
    RunScript("drag slot 1 to cell 9 9\nwait 0.3\n");
    EXPECT_EQ(unlockDialogs, std::vector<PowerUpType>{PowerUpType::BOMB});
    EXPECT_TRUE(Prefs::HasKey("BOMB"));
    EXPECT_EQ(ScenarioDriver::Dump()["unlocked"], nlohmann::json::array({"BOMB"}));
    EXPECT_TRUE(Interactable("PowerUp_BOMB"));
    EXPECT_FALSE(Interactable("PowerUp_ROCKET"));
    EXPECT_EQ(ScenarioDriver::Dump()["dialogs"], nlohmann::json::array({"POWERUP_UNLOCKED"}));
    Object* picture = FindUIObjectByName("PowerUpImage");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetComponent<UIImage>()->sprite, "icon_bomb");
    // Closing it starts no power-up tutorial: this player has done it.
    RunScript("tap UnlockedOkButton\nframes 2\n");
    EXPECT_EQ(FindUIObjectByName("PowerUpUnlockedDialog"), nullptr);
    EXPECT_EQ(Game()->GetTUTState(), TUTState::none);
    // A third point keeps the score above the unlock score of 2, so a check that ignored the
    // stored unlock would show the dialog again here.
    RunScript("drag slot 2 to cell 0 9\nwait 0.3\n");
    EXPECT_EQ(unlockDialogs.size(), 1u) << "shown once";

    // A restart of the app keeps it; scoring in the next game shows nothing.
    Restart();
    Watch();
    EXPECT_EQ(ScenarioDriver::Dump()["unlocked"], nlohmann::json::array({"BOMB"}));
    StartGame("Match3");
    EXPECT_TRUE(Interactable("PowerUp_BOMB"));
    // Scores 2 points again in a new game. Watch has emptied the list since the restart, so a
    // dialog recorded now could come only from this game.
    RunScript("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\ndrag slot 1 to cell 9 9\nwait 0.3\n");
    EXPECT_TRUE(unlockDialogs.empty());
}

TEST_F(PowerUpScenarioTest, WhileAPowerUpWaitsThePanelAndTheRotateButtonAreNotInteractive) {
    UnlockAll();
    wallet.uses = {{"ROCKET", 1}, {"BOMB", 1}, {"REFRESH", 1}};
    wallet.coins = 1000;
    wallet.Install();
    StartGame("MatchLine");
    RunScript(BoardArgs(OneFreePerLine));
    UIButton* rotate = ButtonNamed("RotateButton");
    // The state before the tap is kept for the comparison after the rocket, because the button may
    // have been off to begin with; the test wants it back as it was, not simply on.
    const bool rotateBefore = rotate && rotate->interactable;
    for (const char* name : kButtons) EXPECT_TRUE(Interactable(name)) << name;

    RunScript("tap PowerUp_ROCKET\nframes 2\n");
    ASSERT_TRUE(Selected().has_value());
    for (const char* name : kButtons) EXPECT_FALSE(Interactable(name)) << name;
    if (rotate) {
        EXPECT_FALSE(rotate->interactable) << "the rotate button waits too";
    }
    RunScript("tap PowerUp_BOMB\nframes 2\n");
    EXPECT_EQ(Selected()->powerUpType, PowerUpType::ROCKET) << "a press on a waiting panel does nothing";
    EXPECT_EQ(wallet.uses["BOMB"], 1);

    PentominoHolder* piece = PowerUpPiece();
    ASSERT_NE(piece, nullptr);
    RunScript("drag slot " + std::to_string(piece->slotIndex) + " to cell 2 2\nwait 0.5\n");
    EXPECT_FALSE(Selected().has_value());
    for (const char* name : kButtons) EXPECT_TRUE(Interactable(name)) << name << " after the rocket";
    if (rotate) {
        EXPECT_EQ(rotate->interactable, rotateBefore);
    }
    ASSERT_EQ(analytics.empty(), false);
    int sinks = 0;
    // Other events are skipped, but there must be exactly one powerup_sink, for the rocket. The
    // press on the bomb while the panel waited must not be logged as a use.
    for (const auto& [event, params] : analytics) {
        if (event != "powerup_sink") continue;
        ++sinks;
        EXPECT_EQ(params, (testing::LoggedParams{{"powerup_type", "ROCKET"}}));
    }
    EXPECT_EQ(sinks, 1);
}

TEST_F(PowerUpScenarioTest, RotateModeHoldsThePanelUntilAPieceIsPickedUp) {
    UnlockAll();
    wallet.uses = {{"ROCKET", 1}, {"BOMB", 1}, {"REFRESH", 1}};
    wallet.Install();
    StartGame("MatchLine");
    ASSERT_NE(ButtonNamed("RotateButton"), nullptr);
    RunScript("tap RotateButton\nframes 2\n");
    ASSERT_EQ(ScenarioDriver::Dump()["rotateMode"], true);
    for (const char* name : kButtons) EXPECT_FALSE(Interactable(name)) << name << " in rotate mode";
    // Picking the piece up is what ends rotate mode. The piece here is whatever the game dealt, so
    // the test does not depend on whether (0, 0) takes it.
    RunScript("drag slot 0 to cell 0 0\nwait 0.3\n");
    for (const char* name : kButtons) EXPECT_TRUE(Interactable(name)) << name << " after the drag";
}

TEST_F(PowerUpScenarioTest, RefreshReplacesEveryPieceWithPiecesThatFit) {
    UnlockAll();
    wallet.uses["REFRESH"] = 1;
    wallet.Install();
    StartGame("Match3");
    // Only a 3 x 3 corner is free; five in a row fits nowhere.
    RunScript(BoardArgs(CheckerWithFreeCorner) + "deal 10 10 10\n");
    std::vector<Object*> before;
    for (PentominoHolder* h : Bar()->Holders()) {
        EXPECT_FALSE(h->CanPlacePentomino());
        before.push_back(h->GetObject());
    }
    ASSERT_EQ(before.size(), 3u);

    // No frames are added after the tap, so that the refresh can still be seen as selected before
    // it has finished.
    RunScript("tap PowerUp_REFRESH\n");
    EXPECT_TRUE(Selected().has_value());
    ASSERT_TRUE(RunUntil([] { return !Selected().has_value(); }, 20)) << "the refresh never finished";
    EXPECT_EQ(wallet.uses["REFRESH"], 0);
    const std::vector<PentominoHolder*> after = Bar()->Holders();
    ASSERT_EQ(after.size(), 3u);
    for (PentominoHolder* h : after) {
        SCOPED_TRACE("slot " + std::to_string(h->slotIndex));
        EXPECT_TRUE(h->CanPlacePentomino());
        for (Object* old : before) EXPECT_NE(h->GetObject(), old) << "a new piece";
    }
    const nlohmann::json dump = ScenarioDriver::Dump();  // the range below must outlive the loop
    for (const nlohmann::json& piece : dump["bar"]) EXPECT_EQ(piece["fits"], true);
    EXPECT_EQ(PowerUpPiece(), nullptr) << "a refresh has no piece to drop";
    EXPECT_EQ(Count(Board(), '.'), 9) << "the board is untouched";
    for (const char* name : kButtons) EXPECT_TRUE(Interactable(name)) << name;
}

TEST_F(PowerUpScenarioTest, APowerUpChosenWhileTheBarRefillsActsOnTheBarThatResults) {
    struct Case {
        const char* button;
        const char* wait;  // from the release of the bar's last piece
    };
    // The waits put the tap at different points around the refill, which comes a third of a second
    // after the last piece is placed: 0.05 s is well before it, 0.34 s and 0.4 s are close to it.
    for (const Case& c : {Case{"PowerUp_REFRESH", "0.34"}, Case{"PowerUp_REFRESH", "0.4"}, Case{"PowerUp_ROCKET", "0.05"}}) {
        SCOPED_TRACE(std::string(c.button) + " after " + c.wait + " s");
        Restart();
        UnlockAll();
        wallet.uses = {{"ROCKET", 3}, {"BOMB", 3}, {"REFRESH", 3}};
        wallet.Install();
        Watch();
        StartGame("Match3");
        RunScript(std::string("deal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\ndrag slot 1 to cell 0 2\n"
                              "drag slot 2 to cell 0 4\nwait ") +
                  c.wait + "\ntap " + c.button + "\nwait 2.5\n");
        std::vector<int32_t> slots;
        int powerUpPieces = 0;
        // The search takes in hidden pieces, because the bar's own pieces are inactive while a
        // rocket waits and still have to be counted.
        for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>(true)) {
            if (h->GetObject()->IsDestroyQueued()) continue;
            if (h->IsPowerup()) {
                ++powerUpPieces;
                EXPECT_TRUE(h->GetObject()->ActiveInHierarchy()) << "the paid power-up piece is on show";
            } else {
                slots.push_back(h->slotIndex);
            }
        }
        std::sort(slots.begin(), slots.end());
        // Two fills running over each other would leave two pieces in a slot, for example 0, 0, 1,
        // 1, 2, 2. Sorting first makes the comparison independent of the order in which the scene
        // lists its pieces.
        EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2})) << "one piece a slot: a single fill ran";
        EXPECT_EQ(Bar()->Holders().size(), 3u);
        if (std::string(c.button) == "PowerUp_ROCKET") {
            EXPECT_EQ(powerUpPieces, 1);
            for (PentominoHolder* h : Bar()->Holders()) EXPECT_FALSE(h->GetObject()->ActiveSelf()) << "the bar waits hidden";
        } else {
            EXPECT_EQ(powerUpPieces, 0);
            EXPECT_FALSE(Selected().has_value()) << "the refresh has been carried out";
        }
    }
}

}  // namespace
}  // namespace tessera
