// A new player's tutorials, played through the real drag: the main menu's pointer, the three
// steps of each mode, the turn of MatchLine's last step and the power-up step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/tutorial_progress.h"
#include "platform/assets.h"
#include "platform/scene/camera.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/ui/ui.h"
#include "play/power_up_manager.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "shell/tutorial_manager.h"
#include "supply/pentomino_holder.h"
#include "support/error_log.h"
#include "support/game_flow_watch.h"

namespace tessera {
namespace {

using testing::HookedScenarioTest;

// Plays the tutorials from start to end with scripted taps and drags, then checks the game's
// state, the stored progress and the pointer. MenuPointer brings the game back to the main menu
// and reads what the hand is on; PlayStep plays one step, and PlayWholeTutorial enters a mode and
// chains its three steps. Each step must be played in its turn, because PlayStep asserts the state
// that the step before it led to. What is already done is kept in TutorialProgress and stored in
// Prefs, so a test that needs another starting point changes that before it enters a mode.
class TutorialScenarioTest : public HookedScenarioTest {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the flag already holds when the
    // base fixture sets itself up.
    TutorialScenarioTest() { withTutorials = true; }

    // Takes a new dump on each call; a value kept from before a RunScript describes the older
    // state.
    nlohmann::json Tutorial() { return ScenarioDriver::Dump()["tutorial"]; }

    // The main menu, once its screen has been announced, with no dialog over it; the name of
    // what the pointer is on.
    nlohmann::json MenuPointer() {
        ScreenManager* sm = ScreenManager::Instance();
        auto closeDialogs = [] {
            // The count is read again on every turn because each pop changes it. With no manager
            // the loop doesn't run at all.
            DialogManager* dm = DialogManager::Instance();
            while (dm && dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().front());
        };
        closeDialogs();
        // Only a running game is left by force. From any other screen the loop below waits for the
        // menu to come by itself.
        if (sm->CurrentScreenDataObject() && sm->CurrentScreenDataObject()->sCREEN == SCREENS::INGAME) {
            sm->ShowScreen(SCREENS::MAINMENU);
        }
        // At most 600 frames, so a menu that never arrives ends the wait instead of hanging the
        // run. Running out is not reported here; it shows in what the caller compares.
        for (int i = 0; i < 600; ++i) {
            const auto shown = sm->CurrentScreenDataObject();
            if (shown && shown->sCREEN == SCREENS::MAINMENU && sm->CurrentScreenAnnounced()) break;
            // The button is looked up on each frame, and tapped only while it is active in the
            // hierarchy, since an object found by name may be hidden.
            if (Object* accept = FindUIObjectByName("AcceptButton"); accept && accept->ActiveInHierarchy()) {
                RunScript("tap AcceptButton\n");
            }
            Frames(1);
        }
        // Closed a second time because dialogs may have opened while the loop waited for the menu.
        // The two frames after it let the pointer settle before it is read.
        closeDialogs();
        Frames(2);
        TutorialManager* tm = TutorialManager::Instance();
        Object* hand = tm ? tm->CurrentPointer() : nullptr;
        // The hand hangs under the object it points at, so the parent's name is the answer. No
        // manager, no hand or no parent gives JSON null, which callers compare with nullptr.
        return hand && hand->Parent() ? nlohmann::json(hand->Parent()->Name()) : nlohmann::json(nullptr);
    }

    // Waits for the step's piece, then drops it on its targets (its first square on the first
    // target); expects one clear more and no points.
    void PlayStep(TUTState expected) {
        RunScript("wait 0.7\n");
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // next lines still run after a failure here.
        ASSERT_EQ(Game()->GetTUTState(), expected);
        const TutorialData* step = Game()->CurrentTutorialData();
        ASSERT_NE(step, nullptr);
        ASSERT_NE(HolderInSlot(1), nullptr) << "the step's piece lies in the middle slot";
        EXPECT_EQ(Bar()->Holders().size(), 1u);
        // Only MatchLine's third step has a turn: the button first, then one tap on the piece for
        // each count of rotatePosition, so a value of 2 means two taps. The drag below counts only
        // once the state has reached dragMino.
        if (Game()->CurrGameMode() == GameMode::MatchLine && expected == TUTState::tut3) {
            RunScript("tap RotateButton\nframes 2\n");
            for (int i = 0; i < step->rotatePosition; ++i) RunScript("tap slot 1\nwait 0.5\n");
            ASSERT_EQ(Game()->GetRotateTUTState(), ROTATE_TUTState::dragMino);
        }
        // Copied before the drop, because the drop ends this step and the current tutorial data
        // moves on with it.
        const GridUnitData first = step->targetGirdUnitData.front().gridUnitData;
        // The counter runs on from step to step, so the check compares with the value just before
        // the drop: 1 before the second step must become 2, not 1 again.
        const int32_t clears = Game()->NumOfpentominoClearTriggerCount();
        RunScript("drag slot 1 to cell " + std::to_string(first.indexX) + " " + std::to_string(first.indexY) + "\nwait 1.5\n");
        EXPECT_EQ(Game()->NumOfpentominoClearTriggerCount(), clears + 1) << "the step's drop clears";
        EXPECT_EQ(ScenarioDriver::Dump()["score"], 0) << "tutorials score nothing";
    }

    void PlayWholeTutorial(const std::string& mode) {
        RunScript("mode " + mode + "\nwait 1.3\n");
        ASSERT_TRUE(Game()->TutRunning());
        PlayStep(TUTState::Tut1);
        PlayStep(TUTState::tut2);
        PlayStep(TUTState::tut3);
        EXPECT_FALSE(Game()->TutRunning());
        // Two more seconds, so that points paid late, after the last step has closed, would still
        // be caught.
        RunScript("wait 2\n");
        EXPECT_EQ(ScenarioDriver::Dump()["score"], 0) << "nothing is paid after the last step either";
    }
};

TEST_F(TutorialScenarioTest, TheHelpOnShowIsTheBoardsForTheModeAtHomeTheNextModesAndElsewhereNone) {
    struct Case {
        std::vector<std::string> done;
        SCREENS screen;
        GameMode mode;
        TUT_STEP help;
    };
    // The rows show what decides the answer. With nothing done, INGAME gives a different step for
    // each mode; with MatchLine's own step done, the answer falls through to TUT_POWERUP; GAMEOVER
    // and LOADING give NONE even though nothing is done yet.
    const std::vector<Case> cases = {
        {{}, SCREENS::MAINMENU, GameMode::None, TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI},
        {{"TUT_MAINMENU_DODU_ZEVUZI"}, SCREENS::MAINMENU, GameMode::None, TUT_STEP::TUT_MAINMENU_ZEZAR_URAV},
        {{"TUT_MAINMENU_DODU_ZEVUZI", "TUT_MAINMENU_ZEZAR_URAV"}, SCREENS::MAINMENU, GameMode::None, TUT_STEP::NONE},
        {{}, SCREENS::INGAME, GameMode::MatchLine, TUT_STEP::TUT_INGAME_DODUZEVUZI},
        {{}, SCREENS::INGAME, GameMode::Match3, TUT_STEP::TUT_INGAME_ZEZARURAV},
        {{"TUT_INGAME_DODUZEVUZI"}, SCREENS::INGAME, GameMode::MatchLine, TUT_STEP::TUT_POWERUP},
        {{"TUT_INGAME_DODUZEVUZI", "TUT_POWERUP"}, SCREENS::INGAME, GameMode::MatchLine, TUT_STEP::NONE},
        {{}, SCREENS::GAMEOVER, GameMode::MatchLine, TUT_STEP::NONE},
        {{}, SCREENS::LOADING, GameMode::None, TUT_STEP::NONE},
    };
    ScreenManager* sm = ScreenManager::Instance();
    TutorialManager* tm = TutorialManager::Instance();
    ASSERT_TRUE(sm && tm);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.screen)) + " " + std::string(EnumName(c.mode)) + " after " +
                     std::to_string(c.done.size()) + " steps");
        // Must replace the whole list rather than add to it: the fourth row starts from nothing
        // right after a row with two steps done.
        TutorialProgress::Get().UseForTests(c.done);
        testing::EnterMode(*Game(), c.mode);
        // The screen is set as data, without ShowScreen, so the state is asked for directly and no
        // game has to be started for a row.
        sm->SetCurrentScreenDataObject(ScreenData{c.screen, nullptr, {}});
        EXPECT_EQ(tm->GetUserHelpState(), c.help);
    }
}

TEST_F(TutorialScenarioTest, TheMainMenuPointsAtTheModeToTryNextUntilBothAreDone) {
    EXPECT_EQ(MenuPointer(), "MatchLineButton") << "a fresh install";
    PlayWholeTutorial("Match3");
    // One played tutorial completes two steps, the mode's in-game one and its main menu one. The
    // second is what takes the menu's pointer off that mode.
    EXPECT_TRUE(TutorialProgress::Get().IsCompleted(TUT_STEP::TUT_INGAME_ZEZARURAV));
    EXPECT_TRUE(TutorialProgress::Get().IsCompleted(TUT_STEP::TUT_MAINMENU_ZEZAR_URAV));
    EXPECT_EQ(MenuPointer(), "MatchLineButton") << "Match3 done first: still MatchLine";
    PlayWholeTutorial("MatchLine");
    EXPECT_EQ(MenuPointer(), nullptr) << "both done";

    // The same order the other way round, after a fresh install.
    Prefs::DeleteKey(TutorialProgress::kStoredKey);
    // The key is deleted before the restart, so the new run finds no stored progress. The other
    // way round, it would start with both modes already done.
    RestartApp();
    PlayWholeTutorial("MatchLine");
    // The exact string fixes the stored form: a comma before and after each name, and the in-game
    // step ahead of the menu step.
    EXPECT_EQ(Prefs::GetString(TutorialProgress::kStoredKey), ",TUT_INGAME_DODUZEVUZI,TUT_MAINMENU_DODU_ZEVUZI,");
    EXPECT_EQ(MenuPointer(), "Match3Button");
}

TEST_F(TutorialScenarioTest, EachModesThreeStepsClearThroughTheRealDragAndTheNextGameIsAPlainOne) {
    // Both modes run in one app session. The second tutorial is entered straight from the plain
    // game that ends the first pass, without a visit to the menu.
    for (const char* mode : {"MatchLine", "Match3"}) {
        SCOPED_TRACE(mode);
        PlayWholeTutorial(mode);
        RunScript("wait 1\n");
        EXPECT_EQ(Bar()->Holders().size(), Bar()->DefaultPositionList().size()) << "the bar deals a full set after the tutorial";
        // Called only for its way back to the main menu; the pointer it returns is not used here.
        MenuPointer();
        RunScript("mode " + std::string(mode) + "\nwait 1.3\n");
        EXPECT_FALSE(Game()->TutRunning()) << "done once";
    }
}

TEST_F(TutorialScenarioTest, LeavingInTheMiddleStartsTheTutorialAgainFromItsFirstStep) {
    RunScript("mode MatchLine\nwait 1.3\n");
    // One step is played first, so that starting over at Tut1 can be told apart from carrying on
    // at tut2.
    PlayStep(TUTState::Tut1);
    RunScript("wait 0.7\n");
    ASSERT_EQ(Game()->GetTUTState(), TUTState::tut2);
    EXPECT_EQ(Prefs::GetString(TutorialProgress::kStoredKey), "") << "nothing is stored inside the steps";
    RunScript("app background\nframes 2\napp foreground\n");
    // Starts as true, so a callback that never runs fails the test instead of passing it by
    // chance. The five frames below give the answer time to come.
    bool saved = true;
    SaveSystem::Exists("MatchLine", [&](bool e) { saved = e; });
    RunScript("frames 5\n");
    EXPECT_FALSE(saved) << "a tutorial board is not a game to resume";
    // Home, then the same mode again.
    MenuPointer();
    RunScript("mode MatchLine\nwait 1.3\n");
    EXPECT_EQ(Game()->GetTUTState(), TUTState::Tut1);
    // And after the app is closed half-way.
    PlayStep(TUTState::Tut1);
    RestartApp();
    RunScript("mode MatchLine\nwait 1.3\n");
    EXPECT_EQ(Game()->GetTUTState(), TUTState::Tut1);
}

TEST_F(TutorialScenarioTest, MatchLinesLastStepNeedsTheTurnBeforeThePieceMovesOrThePointerTravels) {
    RunScript("mode MatchLine\nwait 1.3\n");
    PlayStep(TUTState::Tut1);
    PlayStep(TUTState::tut2);
    RunScript("wait 0.7\n");
    ASSERT_EQ(Game()->GetTUTState(), TUTState::tut3);
    EXPECT_EQ(Game()->GetRotateTUTState(), ROTATE_TUTState::rotate_btn);
    EXPECT_EQ(Tutorial()["pointer"], "TutPosition") << "the pointer shows the turn button";
    EXPECT_FALSE(Tutorial()["pointerMoves"].get<bool>());
    // A copy, not the pointer, because the targets are still needed after the state has moved on.
    const TutorialData step = *Game()->CurrentTutorialData();
    const std::vector<std::string> board = Board();
    // The same holder is followed to the end: a refused drop must leave this very object in slot
    // 1, not a new one of the same shape.
    PentominoHolder* piece = HolderInSlot(1);
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->CanPlacePentomino()) << "unturned it fits nowhere";

    // Pressed and moved over its targets, or any other cell, before the turn: it stays.
    auto tryDrop = [&](int32_t row, int32_t col) {
        Camera* camera = Camera::Main();
        const Vec2 from = camera->WorldToScreen(piece->GetObject()->Position());
        const Vec2 to = camera->WorldToScreen(Game()->GetGridUnitPositionByIndex(row, col));
        std::string script = "press " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n";
        for (int k = 1; k <= 8; ++k) {
            // Eight moves, one frame apart, the last exactly on the cell: from x 100 to x 180 the
            // pointer passes 110, 120 and so on up to 180. Separate moves give the drag frames in
            // which to react, which a single jump would not.
            const Vec2 at{from.x + (to.x - from.x) * k / 8.0f, from.y + (to.y - from.y) * k / 8.0f};
            script += "move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nframes 1\n";
        }
        RunScript(script + "release\nwait 0.5\n");
    };
    for (const auto& [row, col] : std::vector<std::pair<int32_t, int32_t>>{
             {step.targetGirdUnitData[0].gridUnitData.indexX, step.targetGirdUnitData[0].gridUnitData.indexY}, {0, 0}, {5, 8}}) {
        // Each cell is tried twice. The button is tapped only after the very first try, so that
        // one runs in rotate_btn and the remaining five in rotate_mino.
        for (int sub = 0; sub < 2; ++sub) {
            SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(col) + (sub ? " after the button" : ""));
            tryDrop(row, col);
            EXPECT_EQ(Board(), board);
            ASSERT_EQ(HolderInSlot(1), piece) << "the piece is still in the bar";
            EXPECT_FALSE(piece->beingDrag);
            if (sub == 0 && Game()->GetRotateTUTState() == ROTATE_TUTState::rotate_btn) {
                RunScript("tap RotateButton\nframes 2\n");
                EXPECT_EQ(Game()->GetRotateTUTState(), ROTATE_TUTState::rotate_mino);
                EXPECT_FALSE(Tutorial()["pointerMoves"].get<bool>()) << "the pointer rests on the piece";
            }
        }
    }
    // A single tap has to finish the turn here, while PlayStep reads the number of taps from
    // rotatePosition. Step data that needs more turns would have to change this line too.
    RunScript("tap slot 1\nwait 0.5\n");
    EXPECT_EQ(Game()->GetRotateTUTState(), ROTATE_TUTState::dragMino);
    EXPECT_TRUE(Tutorial()["pointerMoves"].get<bool>()) << "now the pointer shows the drag";
    EXPECT_TRUE(piece->CanPlacePentomino());
    const GridUnitData first = step.targetGirdUnitData.front().gridUnitData;
    RunScript("drag slot 1 to cell " + std::to_string(first.indexX) + " " + std::to_string(first.indexY) + "\nwait 1.5\n");
    EXPECT_TRUE(TutorialProgress::Get().IsCompleted(TUT_STEP::TUT_INGAME_DODUZEVUZI));
}

TEST_F(TutorialScenarioTest, ThePowerUpTutorialRunsOnceAtTheFirstUnlockAndEndsWithItsClear) {
    // Only BOMB's row has 2 as its third value, the others have 100000, and BOMB is the one
    // power-up expected after the two drops below.
    UseConfig([](RemoteConfig& r) {
        r.PowerupsList.PowerUps = {{60, PowerUpType::ROCKET, 100000, 2}, {80, PowerUpType::BOMB, 2, 2},
                                   {40, PowerUpType::REFRESH, 100000, 3}};
    });
    // Every step but TUT_POWERUP counts as done, so Match3 opens as a plain game and the power-up
    // step is the only one left to start.
    std::vector<std::string> done = TutorialProgress::AllSteps();
    std::erase(done, std::string("TUT_POWERUP"));
    TutorialProgress::Get().UseForTests(done);
    // The marks are stored under the power-ups' enum names; one left from before would keep the
    // unlock from counting as the first.
    for (PowerUpType t : {PowerUpType::ROCKET, PowerUpType::BOMB, PowerUpType::REFRESH}) Prefs::DeleteKey(EnumName(t));

    RunScript("mode Match3\nwait 2\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\ndrag slot 1 to cell 9 9\nwait 0.5\n");
    ASSERT_EQ(ScenarioDriver::Dump()["dialogs"], nlohmann::json::array({"POWERUP_UNLOCKED"}));
    EXPECT_EQ(Game()->GetTUTState(), TUTState::none) << "only when the dialog closes";
    RunScript("tap UnlockedOkButton\nframes 2\n");
    EXPECT_EQ(Game()->GetTUTState(), TUTState::powerup_tut);
    EXPECT_EQ(Tutorial()["pointer"], "PowerUp_BOMB");
    RunScript("wait 0.7\n");
    ASSERT_NE(Game()->CurrentTutorialData(), nullptr);
    // Copied because the same squares are checked again after the tutorial has ended: filled
    // before the bomb, empty ('.') after it.
    const TutorialData step = *Game()->CurrentTutorialData();
    for (const PentoUnitData& d : step.pentoUnits) {
        EXPECT_NE(Board()[static_cast<size_t>(d.gridUnitData.indexX)][static_cast<size_t>(d.gridUnitData.indexY)], '.');
    }
    const GridUnitData target = step.targetGirdUnitData.front().gridUnitData;
    // Read before the power-up is tapped, so that a bomb taken from the stock at the tap or at the
    // drop would show as a difference.
    const int64_t bombsBefore = ScenarioDriver::Dump()["inventory"]["BOMB"].get<int64_t>();
    RunScript("tap PowerUp_BOMB\nframes 3\n");
    EXPECT_TRUE(Tutorial()["pointerMoves"].get<bool>()) << "from the bar to the block";
    bool bombPiece = false;
    for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>()) bombPiece = bombPiece || h->IsPowerup();
    ASSERT_TRUE(bombPiece);
    RunScript("drag slot 1 to cell " + std::to_string(target.indexX) + " " + std::to_string(target.indexY) + "\nwait 1.5\n");
    EXPECT_TRUE(TutorialProgress::Get().IsCompleted(TUT_STEP::TUT_POWERUP));
    EXPECT_FALSE(Game()->TutRunning());
    EXPECT_EQ(ScenarioDriver::Dump()["inventory"]["BOMB"].get<int64_t>(), bombsBefore) << "the lesson is free";
    for (const PentoUnitData& d : step.pentoUnits) {
        EXPECT_EQ(Board()[static_cast<size_t>(d.gridUnitData.indexX)][static_cast<size_t>(d.gridUnitData.indexY)], '.');
    }
    // Three pieces were dealt and two dropped before the dialog, so one is left to come back.
    EXPECT_EQ(Bar()->Holders().size(), 1u) << "the bar's pieces are back";

    // The next unlock of a bomb (a new install's marks gone) starts nothing.
    Prefs::DeleteKey("BOMB");
    MenuPointer();
    // The same moves as the first time, with the dialog closed as well. TUT_POWERUP is still
    // completed, and that alone must keep the tutorial away.
    RunScript("mode Match3\nwait 2\ndeal 0:0:1 0:0:2 0:0:3\ndrag slot 0 to cell 0 0\nwait 0.3\ndrag slot 1 to cell 9 9\nwait 0.5\n"
              "tap UnlockedOkButton\nframes 2\n");
    EXPECT_EQ(Game()->GetTUTState(), TUTState::none);
}

TEST_F(TutorialScenarioTest, AStepFileThatCannotBeReadSkipsTheTutorialForThisRunAndThePlayerGetsAPlainGame) {
    // A root searched first that holds a broken last step; everything else comes from the game's.
    const std::filesystem::path broken = std::filesystem::path(dataDir) / "broken-assets";
    std::filesystem::create_directories(broken / "DoduZevuzi");
    // The text is valid JSON, so it is the content that has to be refused, not the syntax.
    std::ofstream(broken / "DoduZevuzi" / "tut3.json") << R"({"holderPentoUnit": [1, 2], "rotatePosition": 7})";
    const std::vector<std::string> roots = Assets::Roots();
    std::vector<std::string> withBroken = roots;
    // Put in front because the first root that holds a file wins; files missing here are still
    // found in the roots behind it.
    withBroken.insert(withBroken.begin(), broken.string());
    Assets::SetRoots(withBroken);
    testing::ErrorLog errors;
    RunScript("mode MatchLine\nwait 2.5\n");
    // Put back before the checks, so that the later game in this test reads the good step files
    // again.
    Assets::SetRoots(roots);
    EXPECT_EQ(errors.Count("DoduZevuzi/tut3"), 1) << "one clear line names the file";
    // The broken file belongs to the last step, yet not even the first one starts: a player is
    // never left stuck half-way through.
    EXPECT_FALSE(Game()->TutRunning());
    EXPECT_EQ(Bar()->Holders().size(), Bar()->DefaultPositionList().size()) << "a full bar of a plain game";
    EXPECT_TRUE(TutorialProgress::Get().IsInGameTutorialPending(GameMode::MatchLine)) << "offered again next run";
    // With the file mended the next game of the mode is the tutorial.
    MenuPointer();
    RunScript("mode MatchLine\nwait 1.3\n");
    EXPECT_EQ(Game()->GetTUTState(), TUTState::Tut1);
}

}  // namespace
}  // namespace tessera
