/*
 * Lets scenario scripts play and inspect the game. The commands are coroutines that mostly act
 * through the driver's pointer, as a player's finger would, and spread their work over frames; the
 * two development fixtures go straight to the controller and the bar instead. Dump fields are
 * functions that turn the state of the live managers into JSON. A frame that passes may destroy a
 * manager or a piece, so the waiting loops look them up or test them again. RegisterGameCommands
 * hands everything to the driver; `board` and `deal` need a game that `mode` has started.
 */
#include "app/game_commands.h"

#include <cmath>
#include <cstdlib>

#include "app/scenario.h"
#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/game_manager.h"
#include "game/score_keeper.h"
#include "platform/log.h"
#include "platform/scene/camera.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "game/object_pool.h"
#include "game/wallet.h"
#include "shell/base_dialog.h"
#include "shell/dialog_manager.h"
#include "shell/screen_manager.h"
#include "supply/pentomino_bar.h"

namespace tessera {
namespace {

using nlohmann::json;

// Waits of the commands are bounded, so that a script never hangs on a game that does not answer.
constexpr int kModeFrames = 30;
// From wherever the app is (consent, loading, a game) to a new game: start-up takes a second or
// two of game time.
constexpr int kModeReachFrames = 60 * 20;
// Bounds two separate waits of `drag`, each with the full count: the end of a turn before the
// press, and the piece catching up with the finger before the release. Running out is no failure;
// the command simply goes on.
constexpr int kSettleFrames = 240;
// The longest `deal` waits for the bar to finish dealing; running out ends the command without a
// failure.
constexpr int kDealFrames = 600;
// Finger travel per frame of `drag`, in world units: a brisk but ordinary drag.
constexpr float kDragStep = 1.2f;
// The first movement of `drag`: clearly more than a tap's jitter.
constexpr float kDragLift = 1.5f;

// Converts with the main camera as it stands at the call. Without a camera the result is a default
// Vec2, not an error.
Vec2 ToScreen(Vec3 world) {
    Camera* camera = Camera::Main();
    return camera ? camera->WorldToScreen(world) : Vec2{};
}

// The live piece in slot S: a holder of the bar, or the power-up piece shown in its slot.
PentominoHolder* HolderInSlot(int32_t slot) {
    // The bar comes first, so a bar piece wins over a power-up piece with the same slot index.
    if (pentominoBar* bar = pentominoBar::Instance()) {
        for (PentominoHolder* h : bar->Holders()) {
            if (h->slotIndex == slot && h->GetObject()->ActiveInHierarchy()) return h;
        }
    }
    // An object queued for destruction can still be found in the scene, so it is skipped here;
    // otherwise a command could press a piece that is about to vanish.
    for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>(false)) {
        if (h->IsPowerup() && h->slotIndex == slot && !h->GetObject()->IsDestroyQueued()) return h;
    }
    // A slot number that does not exist ends here too; the callers turn null into a failure
    // message.
    return nullptr;
}

// ---- commands ------------------------------------------------------------------------------

const char* ModeButtonName(GameMode mode) { return mode == GameMode::MatchLine ? "MatchLineButton" : "Match3Button"; }

// Takes a null manager, so callers can pass GameManager::Instance() unchecked. A running game of
// the other mode does not count, which is why `mode` then goes home and starts anew.
bool PlayingMode(const GameManager* gm, GameMode mode) {
    return gm && gm->GetGameState() == GameState::Playing && gm->CurrGameMode() == mode;
}

// The mode was chosen and its game waits behind the break before a game: the choice is made,
// what follows is the break's (watch it, close it).
bool InBreakBefore(const GameManager* gm, GameMode mode) {
    // The dialog alone is not enough: only together with the Prepare state and the wanted mode
    // does it mean that this game's start is waiting behind it.
    const DialogManager* dm = DialogManager::Instance();
    return gm && dm && gm->CurrGameMode() == mode && gm->GetGameState() == GameState::Prepare &&
           dm->IsShowingDialog(DIALOGS::ADS_BREAK_REWARDED_INTERSTITIAL);
}

// Presses and releases on the centre of a UI object, as a finger would; false when it is not
// on screen.
bool UICenter(const char* name, Vec2& at) {
    // Only finds the centre; the callers send the press and the release themselves. On false `at`
    // keeps its old value, whether no object has that name or the object has no centre on screen.
    Object* target = FindUIObjectByName(name);
    std::optional<Vec2> center = target ? UIElementCenterOnScreen(target) : std::nullopt;
    if (!center) return false;
    at = *center;
    return true;
}

// A scene without the app shell: the controller is started directly.
Routine StartWithoutShell(ScenarioDriver& driver, GameMode mode) {
    // Used without a null check: ModeCommand has made sure of a manager before it starts this
    // routine.
    GameManager* gm = GameManager::Instance();
    gm->PrepareGameMode(mode);
    gm->StartGame();
    for (int i = 0; i < kModeFrames && !PlayingMode(gm, mode); ++i) {
        co_await NextFrame();
        // Fetched again after each frame, as the old pointer may be stale. A lost manager ends the
        // loop, and the check below then reports the failure.
        gm = GameManager::Instance();
        if (!gm) break;
    }
    if (!PlayingMode(gm, mode)) driver.Fail("mode: the game did not start");
}

// As the player: from the consent screen accept, from the loading screen wait, from a game or
// the game-over screen go home, then press the mode's button on the main menu once it is ready.
// It returns once the game plays, or once the break before it is on show.
Routine ModeCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    GameMode mode{};
    // A name can parse as a GameMode and still be refused. Only these two have a button, and
    // ModeButtonName answers Match3Button for whatever is not MatchLine.
    if (args.size() != 1 || !TryParseEnum(args[0], mode) || (mode != GameMode::Match3 && mode != GameMode::MatchLine)) {
        driver.Fail("usage: mode MatchLine|Match3");
        co_return;
    }
    if (!GameManager::Instance()) {
        driver.Fail("mode: no game in this scene");
        co_return;
    }
    if (!ScreenManager::Instance()) {
        co_await StartWithoutShell(driver, mode);
        co_return;
    }
    // Each pass looks at the current screen afresh and takes one step towards the game, so the
    // starting point does not matter. The limit of 60 * 20 = 1200 counts passes, not frames: a
    // pass that presses the mode button may wait up to kModeFrames more.
    for (int i = 0; i < kModeReachFrames; ++i) {
        GameManager* gm = GameManager::Instance();
        ScreenManager* sm = ScreenManager::Instance();
        if (!gm || !sm) break;
        // Tested before anything is touched, so a game already playing in the wanted mode is left
        // running, not restarted.
        if (PlayingMode(gm, mode) || InBreakBefore(gm, mode)) co_return;
        const std::optional<ScreenData> current = sm->CurrentScreenDataObject();
        // No current screen reads as NONE and falls to the last branch, which asks for the main
        // menu.
        const SCREENS screen = current ? current->sCREEN : SCREENS::NONE;
        Vec2 at;
        if (screen == SCREENS::CONSENT) {
            if (!UICenter("AcceptButton", at)) {
                driver.Fail("mode: the consent screen has no AcceptButton");
                co_return;
            }
            co_await driver.PointerDown(at);
            co_await driver.PointerUp(at);
        } else if (screen == SCREENS::LOADING || (screen == SCREENS::MAINMENU && !sm->CurrentScreenAnnounced())) {
            // A main menu that is current but not yet announced is treated like loading: its
            // button is not pressed until the screen has been announced.
            co_await NextFrame();
        } else if (screen == SCREENS::MAINMENU) {
            DialogManager* dm = DialogManager::Instance();
            if (dm && dm->DialogCount() > 0) {
                // Whatever opened over the menu is closed first, newest first.
                if (Object* o = dm->PushedDialogDatas().back().dialogObject.get()) {
                    // A dialog with a BaseDialog is closed through its own OnClose, so whatever it
                    // does on closing still happens. Without that component, or with its object
                    // gone, the entry is popped directly.
                    if (auto* dialog = o->GetComponent<BaseDialog>()) {
                        dialog->OnClose();
                    } else {
                        dm->PopDialog(dm->PushedDialogDatas().back());
                    }
                } else {
                    dm->PopDialog(dm->PushedDialogDatas().back());
                }
                // One dialog a pass: closing one can change the stack, so it is read again after a
                // frame.
                co_await NextFrame();
                continue;
            }
            if (!UICenter(ModeButtonName(mode), at)) {
                driver.Fail(std::string("mode: the main menu has no ") + ModeButtonName(mode));
                co_return;
            }
            co_await driver.PointerDown(at);
            co_await driver.PointerUp(at);
            // The start takes the rest of this frame, or a break before the game opens.
            for (int k = 0; k < kModeFrames; ++k) {
                // Tested before waiting, so a start that took effect during the press returns at
                // once. If nothing has happened after kModeFrames, the outer loop goes on and
                // presses again if the menu is still up.
                if (PlayingMode(GameManager::Instance(), mode) || InBreakBefore(GameManager::Instance(), mode)) co_return;
                co_await NextFrame();
            }
        } else {
            // In a game, or after one: home, as the pause dialog's and game-over screen's home
            // buttons do. Open dialogs go without answering them.
            if (DialogManager* dm = DialogManager::Instance()) {
                while (dm->DialogCount() > 0) dm->PopDialog(dm->PushedDialogDatas().front());
            }
            // A later pass finds the menu, waits for it to be announced and presses the button;
            // while some other screen is still current, the request is made again.
            sm->ShowScreen(SCREENS::MAINMENU);
            co_await NextFrame();
        }
    }
    // Reached when the passes ran out or a manager disappeared. Without a GameManager PlayingMode
    // is false, so that case fails as well.
    if (!PlayingMode(GameManager::Instance(), mode)) driver.Fail("mode: the game did not start");
}

Routine TapCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    int32_t slot = 0;
    // The size is tested first because the indexing after it depends on it. The command's own name
    // is not among the arguments: `tap slot 2` arrives as "slot" and "2".
    if (args.size() != 2 || args[0] != "slot" || !ParseScenarioInt(args[1], slot)) {
        driver.Fail("usage: tap slot S");
        co_return;
    }
    PentominoHolder* holder = HolderInSlot(slot);
    if (!holder) {
        driver.Fail("tap: no piece in slot " + std::to_string(slot));
        co_return;
    }
    // Taken once and used for both events, so the pointer does not travel even if the piece moves
    // in between.
    const Vec2 at = ToScreen(holder->GetObject()->Position());
    co_await driver.PointerDown(at);
    co_await driver.PointerUp(at);
}

Routine DragCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    const char* usage = "usage: drag slot S to cell R C";
    int32_t slot = 0, row = 0, col = 0;
    if (args.size() != 6 || args[0] != "slot" || !ParseScenarioInt(args[1], slot) || args[2] != "to" || args[3] != "cell" ||
        !ParseScenarioInt(args[4], row) || !ParseScenarioInt(args[5], col)) {
        driver.Fail(usage);
        co_return;
    }
    GameManager* gm = GameManager::Instance();
    // A null cell stands for a row or column the board does not have, and also covers a scene
    // without a controller.
    GridUnit* cell = gm ? gm->GetGridUnit(row, col) : nullptr;
    if (!cell) {
        driver.Fail("drag: no cell (" + std::to_string(row) + ", " + std::to_string(col) + ")");
        co_return;
    }
    // Held as a Ref, not a raw pointer, because the piece can be destroyed during the waits below;
    // it is tested again after them.
    Ref<PentominoHolder> holder = HolderInSlot(slot);
    if (!holder || holder->pentominoUnitList.empty() || !holder->pentominoUnitList[0]) {
        driver.Fail("drag: no piece in slot " + std::to_string(slot));
        co_return;
    }
    // A turn under way would change where the first square ends up.
    for (int i = 0; i < kSettleFrames && holder && holder->isRotating; ++i) co_await NextFrame();
    // The piece went away while it was turning: the command ends quietly, before any press.
    if (!holder) co_return;

    // Where the finger must be so that the first square lies over the cell: the piece follows
    // the finger at full scale, movingOffset above it.
    Object* h = holder->GetObject();
    // The square's place is relative to its holder and does not include the holder's turn, so it
    // is rotated to get the offset in world units.
    const Vec3 firstLocal = holder->pentominoUnitList[0]->GetObject()->LocalPosition();
    const Vec3 firstOffset = RotateZ(firstLocal, h->Rotation());
    const Vec3 cellAt = cell->GetObject()->Position();
    // With the cell at (3, 4), a first offset of (-2, 0) and a movingOffset of (0, 3), the finger
    // goes to (5, 1). The piece then hangs at (5, 4), which puts its first square at (3, 4).
    const Vec3 finger{cellAt.x - firstOffset.x - gm->Tuning().movingOffset.x, cellAt.y - firstOffset.y - gm->Tuning().movingOffset.y, 0};

    const Vec3 start = h->Position();
    co_await driver.PointerDown(ToScreen(start));
    Vec3 at = start + Vec3{0, kDragLift, 0};
    co_await driver.PointerMove(ToScreen(at));
    while (true) {
        // The remaining way is measured anew each step and the loop stops within one step of the
        // goal, so the finger never overshoots. From 3 units away it goes to 1.8, then 0.6, and
        // the move after the loop covers the rest. The division is never by zero, as d is above
        // kDragStep there.
        const Vec3 rest{finger.x - at.x, finger.y - at.y, 0};
        const float d = rest.Length();
        if (d <= kDragStep) break;
        at = at + rest * (kDragStep / d);
        co_await driver.PointerMove(ToScreen(at));
    }
    co_await driver.PointerMove(ToScreen(finger));
    // A piece that no longer exists is not reported; only one that is still there and was not
    // picked up is.
    if (holder && !holder->beingDrag) {
        // A game that stopped meanwhile (a time bomb ran out) ignores the finger: not a fault.
        GameManager* now = GameManager::Instance();
        if (now && now->GetGameState() == GameState::Playing) {
            driver.Fail("drag: the piece in slot " + std::to_string(slot) + " is not being dragged");
        } else {
            TLOG_INFO("drag: the game left Playing before the piece in slot " << slot << " was picked up");
        }
    }
    // The piece trails the finger, so the release waits until it is within dragThreshold of its
    // target. Let go earlier, the first square could still be over another cell.
    for (int i = 0; i < kSettleFrames && holder && holder->beingDrag; ++i) {
        if (Vec3::Distance(holder->GetObject()->Position(), holder->targetPosition) <= holder->dragThreshold) break;
        co_await NextFrame();
    }
    // Sent even when the piece is gone or the wait ran out, so that the pointer is not left
    // pressed for the next command.
    co_await driver.PointerUp(ToScreen(finger));
}

#if defined(TESSERA_DEV)
Routine BoardCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->gridUnitList().empty()) {
        driver.Fail("board: no board (start a game with `mode` first)");
        co_return;
    }
    std::vector<std::vector<int32_t>> colors;
    // Everything is parsed before the board is cleared, so a malformed row leaves the old squares
    // in place. The second test compares with the grid as built, which keeps the row indices below
    // within it.
    if (!ParseBoardRows(args, gm->NumberOfRows(), colors) ||
        static_cast<int32_t>(colors.size()) != static_cast<int32_t>(gm->gridUnitList().size())) {
        driver.Fail("usage: board ROW0 ... ROW9 (ten rows of '.' or '1'-'6')");
        co_return;
    }
    gm->TakeAllSquaresOff();
    // Placing squares does not count as a drop (no drop waits for them), as when a saved game is loaded.
    for (int32_t r = 0; r < static_cast<int32_t>(colors.size()); ++r) {
        for (int32_t c = 0; c < static_cast<int32_t>(colors[static_cast<size_t>(r)].size()); ++c) {
            const int32_t color = colors[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (color == 0) continue;
            // Squares come from the controller by pool type; if it has none to give, the cell just
            // stays free.
            PentominoUnit* unit = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
            if (!unit) continue;
            PentoUnitData data;
            data.gridUnitData = {r, c};
            data.pentominoColor = static_cast<pentominoColor>(color);
            unit->LoadFromPentoUnitData(data);
        }
    }
    // No drop took place, so the event is raised by hand to have the bar's pieces checked against
    // the new board.
    pentominoBar::CheckPentominoCanBePlaced.Raise(0);
    co_await NextFrame();
}

Routine DealCommand(ScenarioDriver& driver, const ScenarioArgs& args) {
    pentominoBar* bar = pentominoBar::Instance();
    GameManager* gm = GameManager::Instance();
    if (!bar || !gm || gm->GetGameState() != GameState::Playing) {
        driver.Fail("deal: no game is being played (start one with `mode` first)");
        co_return;
    }
    // All arguments are parsed before anything is dealt, so one bad piece leaves the bar as it
    // was.
    std::vector<DealtPiece> pieces;
    for (const std::string& a : args) {
        DealtPiece p;
        if (!ParseDealtPiece(a, p)) {
            driver.Fail("deal: bad piece '" + a + "' (SHAPE[:ROTATION[:COLOUR]])");
            co_return;
        }
        pieces.push_back(p);
    }
    if (pieces.empty()) {
        driver.Fail("usage: deal SHAPE[:ROTATION[:COLOUR]] ...");
        co_return;
    }
    // Reports the failure but does not return: DealPieces still gets the whole list.
    if (pieces.size() > bar->DefaultPositionList().size()) {
        driver.Fail("deal: more pieces than slots; the extra ones are not dealt");
    }
    bar->DealPieces(std::move(pieces));
    for (int i = 0; i < kDealFrames; ++i) {
        // Looked up on each pass, as the bar can go away with its scene; that ends the wait
        // without a failure.
        bar = pentominoBar::Instance();
        if (!bar || !bar->IsDealing()) break;
        co_await NextFrame();
    }
}

#endif  // TESSERA_DEV

// ---- dump fields ---------------------------------------------------------------------------

json BoardRows() {
    GameManager* gm = GameManager::Instance();
    json rows = json::array();
    if (!gm) return rows;
    for (const auto& row : gm->gridUnitList()) {
        std::string line;
        for (const Ref<GridUnit>& ref : row) {
            const PentominoUnit* unit = ref ? ref->Occupant() : nullptr;
            const int32_t color = unit ? static_cast<int32_t>(unit->PentominoUnitColor) : 0;
            // One character per cell, so the columns stay aligned: a colour outside 0 to 9, say
            // 12, is written as '0'. Rows with colours 1 to 6 have the same form as the arguments
            // of `board`.
            line += unit ? static_cast<char>('0' + (color >= 0 && color <= 9 ? color : 0)) : '.';
        }
        rows.push_back(line);
    }
    return rows;
}

json Cells() {
    GameManager* gm = GameManager::Instance();
    json cells = json::array();
    if (!gm) return cells;
    for (const auto& row : gm->gridUnitList()) {
        for (const Ref<GridUnit>& ref : row) {
            const PentominoUnit* unit = ref ? ref->Occupant() : nullptr;
            // Free cells are left out, so an entry is identified by its row and col, not by its
            // place in the array.
            if (!unit) continue;
            json c = {{"row", ref->Row()},
                      {"col", ref->Column()},
                      {"color", static_cast<int32_t>(unit->PentominoUnitColor)},
                      {"collectable", EnumName(unit->GetCOLLECTABLE())},
                      {"health", unit->GetHealthCount()},
                      {"powerUp", unit->GetPowerUp() ? json(EnumName(unit->GetPowerUp()->powerUpType)) : json(nullptr)},
                      {"timeBomb", unit->IsTimeBombEnabled}};
            cells.push_back(std::move(c));
        }
    }
    return cells;
}

json Bar() {
    json bar = json::array();
    pentominoBar* b = pentominoBar::Instance();
    if (!b) return bar;
    // Entries follow the bar's own list, so a script should go by "slot", not by the index.
    // Holders that are inactive are listed too, though HolderInSlot passes over them.
    for (PentominoHolder* h : b->Holders()) {
        bar.push_back({{"slot", h->slotIndex},
                       {"shape", h->shapeIndex},
                       {"rotation", h->rotatePosition},
                       {"colors", h->SquareColors()},
                       {"fits", h->CanPlacePentomino()}});
    }
    return bar;
}

template <typename T>
json FromHook(const std::function<T()>& hook) {
    return hook ? json(hook()) : json(0);
}

}  // namespace

bool ParseDealtPiece(const std::string& text, DealtPiece& out) {
    // Starts from the defaults, which stay for the parts left out. On false `out` may already hold
    // the parts read before the bad one.
    out = DealtPiece{};
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, so "0::3" splits into "0", "" and "3" and the colour stays in third
    // place. Text without a colon gives one part, so parts[0] exists in each case.
    while (true) {
        size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() > 3 || !ParseScenarioInt(parts[0], out.shape) || out.shape < 0) return false;
    // An empty rotation is skipped rather than refused, which leaves the default of DealtPiece; a
    // given one must be 0 to 3.
    if (parts.size() > 1 && !parts[1].empty()) {
        int32_t r = 0;
        if (!ParseScenarioInt(parts[1], r) || r < 0 || r > 3) return false;
        out.rotation = r;
    }
    if (parts.size() > 2) {
        int32_t c = 0;
        // The same 1 to 6 as the digits of a board row; 0 is refused, since there it means a free
        // cell.
        if (!ParseScenarioInt(parts[2], c) || c < 1 || c > 6) return false;
        out.color = c;
    }
    return true;
}

// `size` is both the number of rows and the length of each, so the board must be square. With size
// 3, the row "..3" becomes 0, 0, 3. On false `out` can hold the rows before the bad one, so
// callers must not use it then.
bool ParseBoardRows(const std::vector<std::string>& rows, int32_t size, std::vector<std::vector<int32_t>>& out) {
    out.clear();
    if (size <= 0 || static_cast<int32_t>(rows.size()) != size) return false;
    for (const std::string& row : rows) {
        if (static_cast<int32_t>(row.size()) != size) return false;
        std::vector<int32_t> line;
        for (char ch : row) {
            if (ch == '.') {
                line.push_back(0);
            } else if (ch >= '1' && ch <= '6') {
                line.push_back(ch - '0');
            } else {
                return false;
            }
        }
        out.push_back(std::move(line));
    }
    return true;
}

void RegisterGameCommands() {
    ScenarioDriver::RegisterCommand("mode", ModeCommand);
    ScenarioDriver::RegisterCommand("tap", TapCommand);
    ScenarioDriver::RegisterCommand("drag", DragCommand);
#if defined(TESSERA_DEV)
    // Development fixtures: they set up positions no real game would reach on demand.
    ScenarioDriver::RegisterCommand("board", BoardCommand);
    ScenarioDriver::RegisterCommand("deal", DealCommand);
#endif

    // The fields are functions that look up their manager when called, so they can be registered
    // before a game exists. Without a controller, state and mode give null, while the counters
    // further down give 0.
    ScenarioDriver::RegisterDumpField("state", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(EnumName(gm->GetGameState())) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("mode", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(EnumName(gm->CurrGameMode())) : json(nullptr);
    });
    ScenarioDriver::RegisterDumpField("screen", [] {
        ScreenManager* sm = ScreenManager::Instance();
        const std::optional<ScreenData> current = sm ? sm->CurrentScreenDataObject() : std::nullopt;
        // NONE stands both for a scene without a screen manager and for a manager with no current
        // screen.
        return json(EnumName(current ? current->sCREEN : SCREENS::NONE));
    });
    ScenarioDriver::RegisterDumpField("dialogs", [] {
        json names = json::array();
        if (DialogManager* dm = DialogManager::Instance()) {
            // Listed in stack order, so the newest dialog comes last, the one ModeCommand closes
            // first.
            for (const DialogData& d : dm->PushedDialogDatas()) names.push_back(EnumName(d.dIALOGS));
        }
        return names;
    });
    // Reads through the wired ScoreKeeper with no null check, so one must be set before a dump;
    // the same goes for the Wallet behind coins.
    ScenarioDriver::RegisterDumpField("score", [] { return nlohmann::json(Wired<ScoreKeeper>::Get().CurrentScore()); });
    ScenarioDriver::RegisterDumpField("highScore", [] { return nlohmann::json(Wired<ScoreKeeper>::Get().HighScore()); });
    ScenarioDriver::RegisterDumpField("coins", [] { return json(Wired<Wallet>::Get().Coins()); });
    ScenarioDriver::RegisterDumpField("board", BoardRows);
    ScenarioDriver::RegisterDumpField("cells", Cells);
    ScenarioDriver::RegisterDumpField("bar", Bar);
    ScenarioDriver::RegisterDumpField("clearCount", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(gm->NumOfpentominoClearTriggerCount()) : json(0);
    });
    ScenarioDriver::RegisterDumpField("revivesLeft", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(gm->MaxReviveCount()) : json(0);
    });
    ScenarioDriver::RegisterDumpField("reviveOffers", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(gm->ReviveOffersShown()) : json(0);
    });
    ScenarioDriver::RegisterDumpField("clearChecks", [] {
        GameManager* gm = GameManager::Instance();
        return gm ? json(gm->ClearCheckCount()) : json(0);
    });
}

}  // namespace tessera
