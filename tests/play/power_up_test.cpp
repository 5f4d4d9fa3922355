// The power-up manager, its buttons and its panel on a bare game controller, with a small fake
// wallet and inventory behind the hooks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "game/coin_events.h"
#include "shell/dialog_ids.h"
#include "game/game_dialogs.h"
#include "game/power_up_selection.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "game/game_fixture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui.h"
#include "play/power_up_element.h"
#include "play/power_up_manager.h"
#include "game/tutorial_progress.h"
#include "support/tutorial_pointer_stand_in.h"
#include "play/power_ups_widget.h"
#include "play/score_manager.h"
#include "supply/pentomino_holder.h"
#include "supply/rotation_holder_events.h"
#include "support/analytics_recorder.h"
#include "support/error_log.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::ErrorLog;
using testing::GameTest;

// ForgetUnlocks walks this list, so a type that a test unlocks has to be in it, or its mark would
// still be stored when the next test starts.
constexpr PowerUpType kTypes[] = {PowerUpType::ROCKET, PowerUpType::BOMB, PowerUpType::REFRESH};

// Coins, free uses and dialogs as the economy and the shell would keep them, with what was asked
// of them; the selection is the manager's own.
struct FakeEconomy : Wallet, GameDialogs, PowerUpSelection {
    int64_t coins = 0;
    std::map<std::string, int32_t> uses;
    // Amount and sink of each removal, in call order.
    std::vector<std::pair<int64_t, std::string>> removed;
    std::vector<DIALOGS> pushed;
    std::vector<std::pair<std::string, testing::LoggedParams>> analytics;
    std::unique_ptr<testing::AnalyticsRecorder> recorder;
    // When this is empty, ShowPowerUpUnlocked drops the close callback without running it, so
    // whatever should follow the closing does not happen.
    std::function<void(PowerUpType, std::function<void()>)> onUnlocked;

    // Needed again after a test assigns a fresh FakeEconomy over this one: the assignment leaves
    // the recorder null, and without a recorder no event reaches the analytics list.
    void Install() {
        Wired<Wallet>::Set(this);
        Wired<GameDialogs>::Set(this);
        Wired<PowerUpSelection>::Set(this);
        // The old recorder is destroyed first. With the assignment alone, the new one would be
        // constructed while the old one is still alive, and the old destructor would run last.
        recorder.reset();
        recorder = std::make_unique<testing::AnalyticsRecorder>(
            [this](const std::string& e, const testing::LoggedParams& p) { analytics.emplace_back(e, p); });
    }
    // Static, because it only puts null into the three hooks and needs no particular economy.
    static void Uninstall() {
        Wired<Wallet>::Set(nullptr);
        Wired<GameDialogs>::Set(nullptr);
        Wired<PowerUpSelection>::Set(nullptr);
    }

    int64_t Coins() const override { return coins; }
    void AddCoins(int64_t amount, const std::string&) override { coins += amount; }
    // The balance is lowered before the event is raised, so a listener that asks Coins() during
    // the event reads the new amount. Paying with coins therefore redraws the buttons in the
    // middle of a press. AddCoins raises nothing, and neither does a test that writes the coins
    // field.
    void RemoveCoins(int64_t amount, const std::string& sink) override {
        coins -= amount;
        removed.emplace_back(amount, sink);
        CoinEvents::CoinsUpdated.Raise(static_cast<int32_t>(coins));
    }
    // A key that was never set counts as zero uses. The lookup goes through find because the
    // method is const and must not insert an entry.
    int32_t InventoryUsesLeft(const std::string& key) const override {
        auto it = uses.find(key);
        return it == uses.end() ? 0 : it->second;
    }
    // There is no lower limit: taking a use from a missing key stores -1, so a wrongly charged use
    // shows up in the tests' comparison with the expected count.
    void RemoveInventoryUse(const std::string& key, int32_t n) override { uses[key] -= n; }
    void RewardCoinsWithAnimation(const Reward&, const std::string&, float) override {}
    std::optional<Vec3> WalletPosition() const override { return std::nullopt; }

    // Declines at once, so a revive offer never leaves a test waiting for an answer.
    void ShowReviveOffer(std::function<void()>, std::function<void()> onDecline) override { onDecline(); }
    void ShowOutOfMoves() override {}
    void HideOutOfMoves() override {}
    bool ShowOutOfCoins() override {
        pushed.push_back(DIALOGS::OUT_OF_COINS);
        return false;
    }
    Object* ShowMilestoneReward() override { return nullptr; }
    void ShowPowerUpUnlocked(PowerUpType type, std::function<void()> onClose) override {
        if (onUnlocked) onUnlocked(type, std::move(onClose));
    }

    // Asks the manager at the moment of the call instead of keeping a copy, so the hook and the
    // manager cannot disagree. With no manager in the scene nothing is selected.
    std::optional<PowerUp> Selected() const override {
        PowerUpManager* m = PowerUpManager::Instance();
        return m ? m->selectedPowerUp : std::nullopt;
    }
};

// Each test gets its own manager, a wired economy with no coins and no free uses, and power-ups
// that are all locked. The raised list collects the types announced by PowerUpSelected, in order.
class PowerUpTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Done before any button exists: a mark left in Prefs would make a button that should
        // start locked appear unlocked.
        ForgetUnlocks();
        manager = Object::Create("PowerUpManager")->AddComponent<PowerUpManager>();
        economy.Install();
        subs += PowerUpManager::PowerUpSelected.Subscribe([this](PowerUpType t) { raised.push_back(t); });
    }
    void TearDown() override {
        // The subscribed lambda writes into this fixture, so it is removed before the rest is
        // taken down and events raised on the way no longer reach it.
        subs.Clear();
        ForgetUnlocks();
        FakeEconomy::Uninstall();
        // Some tests leave a tutorial step active and one takes TUT_POWERUP out of the finished
        // steps. Both are put back while the controller can still be used, which is why the base
        // TearDown comes last.
        gm->SetTUTState(TUTState::none);
        TutorialProgress::Get().UseForTests(TutorialProgress::AllSteps());
        GameTest::TearDown();
    }
    static void ForgetUnlocks() {
        // The mark is stored under the plain enum name, for example "BOMB", the same key the
        // unlock test reads back.
        for (PowerUpType t : kTypes) Prefs::DeleteKey(EnumName(t));
    }
    // Playing, with one square on the board so that power-ups may be used.
    void PlayWithASquare(GameMode mode = GameMode::MatchLine) {
        StartPlaying(mode);
        Frames(1);
        PlaceSquare(4, 4);
        // A failing ASSERT in a helper returns from the helper only. The calling test goes on,
        // with the failure already recorded.
        ASSERT_FALSE(gm->IsGridEmpty());
    }
    // The record is set straight after the build, and the tests then run a frame before they look
    // at the button or press it.
    PowerUpElement* Button(const PowerUp& record, Object* parent = nullptr) {
        Object* o = PowerUpElementTemplate(parent);
        auto* e = o->GetComponent<PowerUpElement>();
        e->Set(record);
        return e;
    }
    // A missing button component counts as not interactable instead of crashing the test.
    static bool Interactable(const PowerUpElement* e) { return e->button && e->button->interactable; }
    static bool Shown(const Ref<Object>& o) { return o && o->ActiveSelf(); }

    PowerUpManager* manager = nullptr;
    FakeEconomy economy;
    std::vector<PowerUpType> raised;
    SubscriptionBag subs;
};

// The price is 80 and the unlock score 600. The tests lean on these numbers: balances of 80 and 79
// lie on either side of the price, scores of 599 and 600 on either side of the unlock.
const PowerUp kBomb{80, PowerUpType::BOMB, 600, 2};
// The price is 60 and the unlock score 300, so a score of 1000 is more than enough to unlock it.
const PowerUp kRocket{60, PowerUpType::ROCKET, 300, 2};

// ---- selecting and paying ------------------------------------------------------------------

TEST_F(PowerUpTest, AFreeUsePaysFirstThenCoinsAndTooFewCoinsOpenTheOutOfCoinsDialog) {
    struct Case {
        const char* name;
        int32_t uses;
        int64_t coins;
        int32_t cost;
        bool selected;
        int32_t usesAfter;
        int64_t coinsAfter;
        bool outOfCoins;
    };
    // The rows sit on the edges of the payment rule. With 80 coins and a price of 80 the selection
    // succeeds and leaves 0; with 79 nothing is selected, the balance stays at 79 and the dialog
    // is asked for. A free use leaves the 500 coins alone.
    const std::vector<Case> cases = {
        {"a free use", 1, 500, 80, true, 0, 500, false},
        {"exactly enough coins", 0, 80, 80, true, 0, 0, false},
        {"one coin short", 0, 79, 80, false, 0, 79, true},
        {"free of charge", 0, 0, 0, true, 0, 0, false},
        // A misconfigured price must not hand coins to the player.
        {"a negative price", 0, 10, -5, true, 0, 10, false},
    };
    PlayWithASquare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLog errors;
        // Drops the selection of the previous row. Otherwise the press below would be ignored
        // because a power-up is still selected.
        manager->Reset();
        raised.clear();
        // Assigning into the same object clears all records but keeps its address, so the wired
        // pointers stay valid. The recorder is lost in the assignment, hence the Install that
        // follows.
        economy = FakeEconomy{};
        economy.Install();
        economy.coins = c.coins;
        economy.uses["BOMB"] = c.uses;
        const PowerUp bomb{c.cost, PowerUpType::BOMB, 0, 0};
        // Goes to the manager directly and not through a button, so the bomb needs no unlock mark
        // here.
        manager->OnPowerUpSelected(bomb);

        EXPECT_EQ(manager->selectedPowerUp.has_value(), c.selected);
        EXPECT_EQ(raised, c.selected ? std::vector<PowerUpType>{PowerUpType::BOMB} : std::vector<PowerUpType>{});
        EXPECT_EQ(economy.uses["BOMB"], c.usesAfter);
        EXPECT_EQ(economy.coins, c.coinsAfter);
        EXPECT_EQ(economy.pushed, c.outOfCoins ? std::vector<DIALOGS>{DIALOGS::OUT_OF_COINS} : std::vector<DIALOGS>{});
        // Only a row whose balance falls pins down the removal, which names the power-up as its
        // sink: 80 coins for "BOMB". A removal of zero coins in the other rows would be accepted.
        if (c.coinsAfter < c.coins) {
            EXPECT_EQ(economy.removed, (std::vector<std::pair<int64_t, std::string>>{{c.cost, "BOMB"}}));
        }
        // The price of -5 must be reported exactly once, while the bomb is still selected and the
        // balance stays at 10.
        EXPECT_EQ(errors.Count("price"), c.cost < 0 ? 1 : 0);
    }
}

TEST_F(PowerUpTest, PressesAreIgnoredWhileSelectedOnAnEmptyBoardOutsidePlayingAndInOtherTutorialSteps) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"another power-up is selected", [this] { manager->selectedPowerUp = kRocket; }},
        {"the board is empty", [this] {
             // Clearing the units and generating the grid again leaves an empty board. The next
             // row notices this and puts its square back.
             gm->ClearGridUnits();
             gm->GenerateGrid();
         }},
        {"the game is paused", [this] { gm->PauseGame(); }},
        {"a tutorial step that is not the power-up one", [this] {
             gm->SetTUTState(TUTState::tut2);
         }},
    };
    PlayWithASquare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From here to PlaceSquare the loop undoes whatever the previous row arranged: the
        // tutorial step, the pause, the selection and the empty board. Each row then breaks just
        // one condition.
        gm->SetTUTState(TUTState::none);
        if (gm->GetGameState() != GameState::Playing) gm->UnPauseGame();
        manager->Reset();
        if (gm->IsGridEmpty()) PlaceSquare(4, 4);
        // Plenty of coins and free uses, so a lack of money cannot be the reason why a press has
        // no effect.
        economy.coins = 1000;
        economy.uses["BOMB"] = 3;
        economy.removed.clear();
        raised.clear();
        c.arrange();
        manager->OnPowerUpSelected(kBomb);
        // The selection itself is not compared, because the first row sets one on purpose. The
        // missing event and the untouched coins and uses show that the press was ignored.
        EXPECT_TRUE(raised.empty());
        EXPECT_EQ(economy.coins, 1000);
        EXPECT_EQ(economy.uses["BOMB"], 3);
    }
}

TEST_F(PowerUpTest, ThePowerUpTutorialStepSelectsWithoutPayingAndShowsTheHand) {
    PlayWithASquare();
    testing::RecordingTutorialPointer hand;
    ASSERT_TRUE(gm->StartPowerUpTutorial());
    Seconds(0.6);  // the step's data is loaded
    // With no coins and no free use, an attempt to pay would end in the out-of-coins dialog. The
    // empty list of dialogs below therefore proves that payment was skipped.
    economy.coins = 0;
    manager->OnPowerUpSelected(kBomb);
    ASSERT_TRUE(manager->selectedPowerUp.has_value());
    EXPECT_EQ(manager->selectedPowerUp->powerUpType, PowerUpType::BOMB);
    EXPECT_EQ(raised, std::vector<PowerUpType>{PowerUpType::BOMB});
    EXPECT_TRUE(economy.pushed.empty()) << "nothing is paid in the tutorial";
    EXPECT_EQ(hand.shown, 1);
    EXPECT_TRUE(hand.lastTarget.has_value()) << "from the bar to the step's first target";
}

TEST_F(PowerUpTest, ExecutionEndsTheSelectionAndLogsTheSinkOnce) {
    PlayWithASquare();
    economy.uses["ROCKET"] = 1;
    manager->OnPowerUpSelected(kRocket);
    ASSERT_TRUE(manager->selectedPowerUp.has_value());
    gm->PowerUpExceuted();
    EXPECT_FALSE(manager->selectedPowerUp.has_value());
    gm->PowerUpExceuted();  // nothing selected: no event, nothing logged
    // Raised past the controller, so the manager itself has to ignore an execution while nothing
    // is selected. Of three attempts only the first may be logged.
    GameManager::OnPowerUpExcecuted.Raise();
    ASSERT_EQ(economy.analytics.size(), 1u);
    EXPECT_EQ(economy.analytics[0].first, "powerup_sink");
    EXPECT_EQ(economy.analytics[0].second, (testing::LoggedParams{{"powerup_type", "ROCKET"}}));
}

TEST_F(PowerUpTest, ASecondManagerRemovesItselfAndTheFirstKeepsTheSelection) {
    PlayWithASquare();
    economy.uses["BOMB"] = 1;
    manager->OnPowerUpSelected(kBomb);
    Object* second = Object::Create("PowerUpManager2");
    second->AddComponent<PowerUpManager>();
    // The frame gives the removal of the second component time to take effect before the instance
    // and the selection are compared.
    Frames(1);
    EXPECT_EQ(PowerUpManager::Instance(), manager);
    EXPECT_TRUE(manager->selectedPowerUp.has_value());
    gm->PowerUpExceuted();
    EXPECT_EQ(economy.analytics.size(), 1u) << "only one manager hears the execution";
}

// ---- buttons -------------------------------------------------------------------------------

TEST_F(PowerUpTest, AButtonShowsItsFreeUsesOrItsPriceColouredByTheBalance) {
    struct Case {
        const char* name;
        bool unlocked;
        int32_t uses;
        int64_t coins;
        bool interactable, locked, costShown, freeShown;
        Color costColor;
    };
    // A balance equal to the price counts as affordable. The price label is filled and coloured
    // even while free uses hide it: the second row has 0 coins and expects the short colour on a
    // hidden panel. The colour in the locked row is not compared.
    const std::vector<Case> cases = {
        {"locked", false, 2, 1000, false, true, false, false, PowerUpLook::costAffordable},
        {"free uses left", true, 2, 0, true, false, false, true, PowerUpLook::costShort},
        {"no use left, enough coins", true, 0, 80, true, false, true, false, PowerUpLook::costAffordable},
        {"no use left, too few coins", true, 0, 79, true, false, true, false, PowerUpLook::costShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUnlocks();
        // Stored before the button is built, so the button starts open without a score event.
        if (c.unlocked) PowerUpManager::SetPowerupUnlocked(PowerUpType::BOMB);
        economy.uses["BOMB"] = c.uses;
        economy.coins = c.coins;
        PowerUpElement* e = Button(kBomb);
        Frames(1);
        EXPECT_EQ(e->GetObject()->Name(), "PowerUp_BOMB");
        EXPECT_EQ(Interactable(e), c.interactable);
        EXPECT_EQ(Shown(e->lockedPanel), c.locked);
        EXPECT_EQ(Shown(e->unlockedPanel), !c.locked);
        if (c.locked) {
            // A locked button is checked no further, since its icon and labels matter only once it
            // is open. It is destroyed so that no button of an earlier row is left in the scene.
            Object::Destroy(e->GetObject());
            continue;
        }
        EXPECT_EQ(e->image->sprite, "icon_bomb");
        EXPECT_EQ(Shown(e->costPanel), c.costShown);
        EXPECT_EQ(Shown(e->freeCountPanel), c.freeShown);
        EXPECT_EQ(e->costText->text, "80");
        EXPECT_EQ(e->freeCountText->text, std::to_string(c.uses));
        EXPECT_EQ(e->costText->color, c.costColor);
        Object::Destroy(e->GetObject());
    }
}

TEST_F(PowerUpTest, AButtonRedrawsWhenTheBalanceChanges) {
    PowerUpManager::SetPowerupUnlocked(PowerUpType::BOMB);
    economy.coins = 100;
    PowerUpElement* e = Button(kBomb);
    Frames(1);
    ASSERT_EQ(e->costText->color, PowerUpLook::costAffordable);
    // Writing the field raises nothing. The colour changes only with the event on the next line,
    // and it must do so within the raise, as no frame runs before the check.
    economy.coins = 20;
    CoinEvents::CoinsUpdated.Raise(20);
    EXPECT_EQ(e->costText->color, PowerUpLook::costShort);
}

TEST_F(PowerUpTest, ButtonsWaitWhileAPowerUpIsSelectedOrRotateModeIsOnAndComeBackAfterwards) {
    // All three are unlocked, so a button that cannot be pressed below is waiting and not locked.
    for (PowerUpType t : kTypes) PowerUpManager::SetPowerupUnlocked(t);
    PlayWithASquare();
    PowerUpElement* bomb = Button(kBomb);
    PowerUpElement* rocket = Button(kRocket);
    Frames(1);
    // Paying with coins redraws the buttons through the balance event: that must not make them
    // pressable again while the paid power-up waits.
    struct Case {
        const char* name;
        int32_t freeUses;
    };
    for (const Case& c : std::vector<Case>{{"paid with a free use", 1}, {"paid with coins", 0}}) {
        SCOPED_TRACE(c.name);
        economy.coins = 500;
        economy.uses["BOMB"] = c.freeUses;
        ASSERT_TRUE(Interactable(bomb));
        bomb->OnClick();
        ASSERT_TRUE(manager->selectedPowerUp.has_value());
        // Without a free use the bomb costs 80, and 500 - 80 leaves 420.
        EXPECT_EQ(economy.coins, c.freeUses > 0 ? 500 : 420);
        EXPECT_FALSE(Interactable(bomb));
        EXPECT_FALSE(Interactable(rocket));
        // The same event ends rotate mode further down and brings the buttons back there. Here a
        // power-up is still selected, so a button must check the selection as well before it
        // becomes pressable.
        PentominoHolder::OnDisableRotatePentoMinos.Raise();  // the power-up piece is picked up
        EXPECT_FALSE(Interactable(rocket));
        gm->PowerUpExceuted();
        EXPECT_TRUE(Interactable(bomb));
        EXPECT_TRUE(Interactable(rocket));
    }

    // Nothing is selected any more, so from here on rotate mode alone keeps the buttons waiting.
    RotationHolderEvents::OnEnableRotatePentoMinos.Raise();
    EXPECT_FALSE(Interactable(bomb));
    CoinEvents::CoinsUpdated.Raise(400);
    EXPECT_FALSE(Interactable(bomb)) << "a balance change during rotate mode";
    PentominoHolder::OnDisableRotatePentoMinos.Raise();
    EXPECT_TRUE(Interactable(bomb));

    // A new game frees a button that the last one left waiting.
    RotationHolderEvents::OnEnableRotatePentoMinos.Raise();
    // This time the test raises no event that ends rotate mode. Preparing the next game has to
    // release the button.
    testing::EndTheGame(*gm);
    gm->PrepareGameMode(GameMode::Match3);
    EXPECT_TRUE(Interactable(bomb));
}

TEST_F(PowerUpTest, APressPopsTheButtonAndALockedButtonSelectsNothing) {
    PlayWithASquare();
    // Five free uses rule out the price as the reason: only the missing unlock mark keeps the
    // press from selecting.
    economy.uses["BOMB"] = 5;
    PowerUpElement* e = Button(kBomb);
    Frames(1);
    e->OnClick();
    // Checked before a frame runs, so the pop must be set by the press itself.
    EXPECT_FLOAT_EQ(e->GetObject()->LocalScale().x, PowerUpLook::pressScale);
    EXPECT_FALSE(manager->selectedPowerUp.has_value());
    EXPECT_EQ(economy.uses["BOMB"], 5);
    // The extra 0.05 s lets the settling finish before the scale is compared with 1.
    Seconds(PowerUpLook::pressSettle + 0.05);
    EXPECT_FLOAT_EQ(e->GetObject()->LocalScale().x, 1.0f) << "the pop settles back";
}

TEST_F(PowerUpTest, TheCountdownHighlightPulsesOnUnlockedButtonsOnly) {
    PowerUpManager::SetPowerupUnlocked(PowerUpType::ROCKET);
    PowerUpElement* rocket = Button(kRocket);
    PowerUpElement* bomb = Button(kBomb);
    Frames(1);
    GameManager::OnAutoGameOverTriggered.Raise();
    EXPECT_TRUE(Shown(rocket->gameOverHighlight));
    EXPECT_FALSE(Shown(bomb->gameOverHighlight));
    GameManager::OnStopAutoGameOverTriggered.Raise();
    EXPECT_FALSE(Shown(rocket->gameOverHighlight));
    GameManager::OnAutoGameOverTriggered.Raise();
    // No stop event is raised by the test here, so the highlight has to be cleared on the way into
    // the next game.
    gm->SetGameState(GameState::none);  // the game is left
    gm->PrepareGameMode(GameMode::Match3);
    EXPECT_FALSE(Shown(rocket->gameOverHighlight)) << "the next game starts without it";
}

// ---- unlocking -----------------------------------------------------------------------------

TEST_F(PowerUpTest, ReachingTheUnlockScoreStoresTheMarkAndShowsTheDialogOnce) {
    std::vector<PowerUpType> shown;
    std::vector<std::function<void()>> closers;
    // The close callbacks are kept and never run, so both later scores arrive while the dialog
    // still counts as open.
    economy.onUnlocked = [&](PowerUpType t, std::function<void()> onClose) {
        shown.push_back(t);
        closers.push_back(std::move(onClose));
    };
    // Two panels show the same power-up (an old in-game screen and a new one).
    PowerUpElement* first = Button(kBomb);
    PowerUpElement* second = Button(kBomb);
    Frames(1);
    // One point below the limit of 600 must do nothing, and exactly 600 must unlock: the limit is
    // inclusive.
    ScoreManager::ScoreUpdated.Raise(599);
    EXPECT_FALSE(PowerUpManager::IsPowerupUnlocked("BOMB"));
    EXPECT_FALSE(Interactable(first));
    ScoreManager::ScoreUpdated.Raise(600);
    EXPECT_TRUE(PowerUpManager::IsPowerupUnlocked("BOMB"));
    EXPECT_EQ(Prefs::GetInt("BOMB"), 1);
    // Both buttons hear the same score event, yet only one dialog may be asked for. The other
    // button still has to open, which the checks on the second one cover.
    EXPECT_EQ(shown, std::vector<PowerUpType>{PowerUpType::BOMB});
    EXPECT_TRUE(Interactable(first));
    EXPECT_TRUE(Interactable(second));
    EXPECT_TRUE(Shown(second->unlockedPanel));
    ScoreManager::ScoreUpdated.Raise(900);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PowerUpTest, AButtonShownAgainStillWatchesForItsUnlock) {
    int shown = 0;
    economy.onUnlocked = [&](PowerUpType, std::function<void()>) { ++shown; };
    Object* screen = Object::Create("Screen");
    PowerUpElement* e = Button(kRocket, screen);
    Frames(1);
    // Hiding the parent hides the button with it, and a score of 1000, well above the rocket's
    // 300, must then pass unnoticed.
    screen->SetActive(false);
    ScoreManager::ScoreUpdated.Raise(1000);
    EXPECT_EQ(shown, 0) << "hidden buttons do not unlock";
    // The button has to listen again after it comes back, or the second score would be lost as
    // well.
    screen->SetActive(true);
    ScoreManager::ScoreUpdated.Raise(1000);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(e->IsUnlocked());
}

TEST_F(PowerUpTest, ClosingTheBombsUnlockDialogStartsThePowerUpTutorialOnABoardWithSquares) {
    struct Case {
        const char* name;
        PowerUp record;
        bool pending;
        bool squareOnBoard;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"bomb, tutorial pending, squares", kBomb, true, true, true},
        {"rocket", kRocket, true, true, false},
        {"tutorial already done", kBomb, false, true, false},
        {"empty board", kBomb, true, false, false},
    };
    StartPlaying(GameMode::MatchLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rows use the bomb. With the mark of an earlier row still stored, the score would
        // open no dialog and the check on the callback would stop the test.
        ForgetUnlocks();
        gm->ClearGridUnits();
        gm->GenerateGrid();
        Frames(1);
        if (c.squareOnBoard) PlaceSquare(2, 2);
        std::function<void()> close;
        // The callback is saved and not run, so the state can be checked both before and after the
        // dialog closes.
        economy.onUnlocked = [&](PowerUpType, std::function<void()> onClose) { close = onClose; };
        gm->SetTUTState(TUTState::none);
        std::vector<std::string> done = TutorialProgress::AllSteps();
        // Only the power-up step is left open; the other steps stay finished.
        if (c.pending) std::erase(done, std::string("TUT_POWERUP"));
        TutorialProgress::Get().UseForTests(done);
        // A new pointer for each row starts without a last object, so a hand shown in an earlier
        // row cannot be mistaken for this one.
        testing::RecordingTutorialPointer hand;
        PowerUpElement* e = Button(c.record);
        Frames(1);
        ScoreManager::ScoreUpdated.Raise(c.record.unlockScore);
        ASSERT_TRUE(close);
        EXPECT_EQ(hand.lastObject, nullptr) << "only when the dialog closes";
        close();
        EXPECT_EQ(hand.lastObject, c.starts ? e->GetObject() : nullptr);
        EXPECT_EQ(gm->GetTUTState(), c.starts ? TUTState::powerup_tut : TUTState::none);
        // Left alive, this button would also hear the score raised in the next row.
        Object::Destroy(e->GetObject());
    }
}

// ---- the panel -----------------------------------------------------------------------------

TEST_F(PowerUpTest, ThePanelBuildsOneButtonPerConfiguredPowerUpInOrderAndReplacesOldOnes) {
    GameConfig config = GameConfigManager::BuiltInGameConfig();
    // REFRESH stands before ROCKET, the reverse of the order in kTypes, so the panel has to follow
    // the list in the configuration. The configuration is installed before the widget is added.
    config.remoteConfig.PowerupsList.PowerUps = {{40, PowerUpType::REFRESH, 150, 3}, {60, PowerUpType::ROCKET, 300, 2}};
    GameConfigManager::SetInstanceForTests(std::make_unique<GameConfigManager>(config));

    Canvas* canvas = CreateUICanvas("Canvas");
    Object* panel = CreateUIObject("PowerUpsWidget", canvas->GetObject());
    Object* stale = PowerUpElementTemplate(panel);
    panel->AddComponent<PowerUpsWidget>();
    // Checked before the first frame, so hiding the old button cannot wait for a delayed
    // destruction. The count of two below then shows that it is no longer found among the panel's
    // buttons.
    EXPECT_FALSE(stale->ActiveSelf()) << "a button left in the layout goes at once";
    Frames(1);

    std::vector<PowerUpElement*> buttons;
    panel->GetComponentsInChildren(buttons);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetObject()->Name(), "PowerUp_REFRESH");
    EXPECT_EQ(buttons[1]->GetObject()->Name(), "PowerUp_ROCKET");
    EXPECT_EQ(buttons[0]->PowerUp, config.remoteConfig.PowerupsList.PowerUps[0]);
    EXPECT_EQ(FindUIObjectByName("PowerUp_ROCKET"), buttons[1]->GetObject());
    // Configuration order must also be the order on screen, from left to right.
    EXPECT_LT(buttons[0]->GetObject()->GetComponent<RectTransform>()->anchoredPosition().x,
              buttons[1]->GetObject()->GetComponent<RectTransform>()->anchoredPosition().x);

    // The template has to give a panel that is filled already, with no frame run in between.
    Object* built = PowerUpsWidgetTemplate(canvas->GetObject());
    EXPECT_EQ(built->Name(), "PowerUpsWidget");
    EXPECT_EQ(built->GetComponent<PowerUpsWidget>()->elements.size(), 2u);
}

}  // namespace
}  // namespace tessera
