#pragma once
// GameHooks: how the game controller reaches the subsystems that come after it in the include
// order (bar, rotation button, score, power-ups, tutorials, saved game, backend,
// screens, dialogs, ads, sound, device). Each later subsystem fills in its entries when it starts
// (typically from the composition root in src/app/); an entry left empty does nothing, or
// answers the safe default named beside it. GameManager never includes those subsystems; the
// bar and the holders (supply/) use the same entries for what comes after them (score, power-ups,
// sound, tutorials).
//
//   GameHooks::Get().resetScore = [] { if (auto* s = ScoreManager::Instance()) s->ResetScore(); };
//
// Main thread only. Tests call GameHooks::Reset() to start from an empty set.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/grid_unit_data.h"
#include "config/power_up.h"
#include "config/reward.h"
#include "game/ad_events.h"
#include "game/dialog_ids.h"
#include "config/game_enums.h"
#include "game/tutorial_enums.h"
#include "platform/event.h"
#include "platform/math.h"

namespace tessera {

class Object;
class PentominoHolderView;

struct GameHooks {
    static GameHooks& Get();
    // Every entry back to empty.
    static void Reset();

    // ---- Clearing the scene (GameManager::ClearAll) -----------------------------------------
    // Destroys every piece holder object in the scene.
    std::function<void()> destroyAllHolders;

    // ---- Tutorial and saved game ------------------------------------------------------------
    // The in-game tutorial of this mode has not been completed yet (empty: false).
    std::function<bool(GameMode)> isTutPending;
    // Starts the in-game tutorial (its state becomes Tut1).
    std::function<void()> startTutorial;
    // Stand-ins for the saved game, which GameManager keeps itself (game_manager_save.cpp): when
    // set, LoadFromSaveState / SaveGamePlayState / ClearGamePlaySave call these instead (tests
    // that only watch the calls).
    std::function<void()> loadSavedGame;
    std::function<void(bool paused)> saveGame;
    std::function<void()> clearSave;

    // ---- Out of moves ---------------------------------------------------------------------
    // Stand-in for the out-of-moves sequence: when set, PlayerController_PlayerDied calls it
    // instead of starting its own sequence (tests that only watch the trigger).
    std::function<void()> playerDied;
    // The revive dialog: offered when the game enters PreGameOverWaitForRevive. Call exactly one
    // of the two answers, now or later. Empty: there is no dialog, the offer is declined at once.
    std::function<void(std::function<void()> onRevive, std::function<void()> onDecline)> showReviveOffer;
    // The out-of-moves dialog (PRE_OUT_OF_MOVES) is shown / taken down again.
    std::function<void()> pushOutOfMovesDialog;
    std::function<void()> popOutOfMovesDialog;
    // Subscribes, into `bag`, to the events that cancel the automatic out-of-moves countdown
    // (power-up selected, rotation enabled, dialog pushed, rewarded video started); each calls
    // `cancel`. Called once, by the first controller only, when it starts.
    std::function<void(SubscriptionBag& bag, std::function<void()> cancel)> subscribeAutoGameOverCancellers;

    // ---- Services --------------------------------------------------------------------------
    // Asks the backend to refresh the player's previous leaderboard ranks for the mode
    // (GetAndUpdatePreiousLeaderboardRanksByMode).
    std::function<void(GameMode mode)> refreshLeaderboardRanks;

    // ---- Shell -----------------------------------------------------------------------------
    // Removes the in-game screen if it is the current one (ScreenManager::HideScreen(INGAME)),
    // so a restarted game gets a fresh one.
    std::function<void()> removeInGameScreen;
    // Plays the launch music looped, if the sound manager has one.
    std::function<void()> playLaunchMusic;
    // Keeps the screen from dimming or locking while the app runs.
    std::function<void()> keepScreenOn;

    // Stand-in for the clearing rules after a completed drop: when set, CheckGetPoint calls it
    // instead of its own rules (tests that only watch the check). It reads gridUnitHasChanged,
    // which still holds the drop's cells while it runs.
    std::function<void()> checkGetPoint;

    // Adds collected coins with a source text ("COLLECTABLE"); empty: the coins are only counted
    // in CoinsCollected.
    std::function<void(int64_t amount, const std::string& source)> addCoins;
    // Where flying coins and rotation tokens end (empty: the coin counter / rotate button are
    // not in the scene; the pictures fly to the board's centre).
    std::function<std::optional<Vec3>()> coinsWalletPosition;
    std::function<std::optional<Vec3>()> rotationButtonPosition;

    // ---- Sound -----------------------------------------------------------------------------
    // Plays the sound effect named after its SFX value ("BLOCK_PLACED", "BLOCK_SNAP_BACK",
    // "BLOCK_SELECTED", "TAP_TO_TURN", "POWERUP_DRAGED").
    std::function<void(const std::string& sfx)> playSfx;
    // Plays a sound effect looped ("OUT_OF_MOVES"); stops every playing sound effect.
    std::function<void(const std::string& sfx)> playSfxLooped;
    std::function<void()> stopAllSfx;
    // Pauses the launch music, if the sound manager has one (game over).
    std::function<void()> pauseLaunchMusic;

    // Coin balance (empty: 0).
    std::function<int64_t()> coins;
    // The power-up the player has selected, if any (empty: none).
    std::function<std::optional<PowerUp>()> selectedPowerUp;

    // ---- Piece bar -------------------------------------------------------------------------
    // Appends the pieces now in the bar (pentominoHolderList), in slot order (empty: none).
    std::function<void(std::vector<const PentominoHolderView*>& out)> barPieces;
    // Slots of the bar in use (empty: 0).
    std::function<int32_t()> barSlotCount;
    // Every piece of the bar re-tests its fit 0.6 s later (CheckPentominoCanBePlacedInGrid).
    std::function<void()> checkBarFit;
    // Rotate mode of the rotation resource is on (RotationHolder::CanRotate); empty: there is
    // no rotation resource, so MatchLine pieces cannot be turned.
    std::function<bool()> canRotate;

    // ---- Tutorial ----------------------------------------------------------------------------
    // The running step's data (TutorialData): the cells the piece must cover with their colours
    // (targetGirdUnitData), the piece's shape codes (holderPentoUnit) and its required turn
    // (rotatePosition). Empty entries: no cells, shape 0, turn 0.
    std::function<std::vector<PentoUnitData>()> tutorialTargetCells;
    std::function<std::vector<int32_t>()> tutorialHolderShape;
    std::function<int32_t()> tutorialRotatePosition;
    // Tutorial states (empty: none) and the rotate sub-step's setter.
    std::function<TUTState()> tutorialState;
    std::function<ROTATE_TUTState()> rotateTutorialState;
    std::function<void(ROTATE_TUTState)> setRotateTutorialState;
    // The tutorial's hand: shown again after a refused drop, hidden when a drag starts, put on a
    // holder for the rotate step.
    std::function<void()> showTutorialPointer;
    std::function<void()> hideTutorialAnimation;
    std::function<void(Vec3 position)> placeTutorialPointer;
    // ---- Economy (coins and the player's inventory) -------------------------------------------
    // Removes coins with a sink text ("rotate", "revive", a power-up's type name); never refuses,
    // callers test the balance first (empty: nothing happens).
    std::function<void(int64_t amount, const std::string& sink)> removeCoins;
    // Free uses left of an inventory item ("ROCKET", "BOMB", "REFRESH"); empty: 0.
    std::function<int32_t(const std::string& key)> inventoryUsesLeft;
    // Spends `value` uses of an item (UserProfileManager::RemoveInventoryUseageLeft).
    std::function<void(const std::string& key, int32_t value)> removeInventoryUse;
    // Grants a configured reward `xTimes` (RewardUserFromReward) with the
    // analytics event name of its source ("milestone_reward", ...).
    std::function<void(const std::string& eventName, int32_t xTimes, const Reward& reward)> grantReward;
    // The coin animation, then the grant (CoinManager::RewardCoinsWithAnimation).
    std::function<void(const Reward& reward, const std::string& eventName, float delay)> rewardCoinsWithAnimation;

    // ---- Dialog stack ------------------------------------------------------------------------
    // Opens a dialog; returns its live object, or null when there is no dialog stack or no
    // template for the id.
    std::function<Object*(DIALOGS id)> pushDialog;
    // Closes the oldest open dialog with that id (nothing when none is open).
    std::function<void(DIALOGS id)> popDialog;
    // Some open dialog has that id (empty: false).
    std::function<bool(DIALOGS id)> isShowingDialog;
    // The unlock dialog of a power-up: pushed, shown with the power-up's sprite, `onClose` runs
    // when the player closes it (empty: nothing is shown and onClose does not run).
    std::function<void(PowerUpType type, std::function<void()> onClose)> showPowerUpUnlocked;

    // ---- Rewarded video and device ----------------------------------------------------------
    // The device reaches the internet (empty: true).
    std::function<bool()> isInternetReachable;

    // ---- Rotation resource and saved game -------------------------------------------------------
    // Free rotations left on the rotate button, when the button exists.
    std::function<std::optional<int32_t>()> rotateUsesLeft;
    // Hands a saved game's rotations to the button (RotationHolder::RotateUsesLeftFromSave).
    std::function<void(int32_t uses)> setRotateUsesLeftFromSave;
    // Game-in-progress reminders (local notifications): scheduled after a save, cancelled with
    // the record (empty: nothing).
    std::function<void()> scheduleGamePlaySaveNotification;
    std::function<void()> cancelGamePlaySaveNotifications;
};

}  // namespace tessera
