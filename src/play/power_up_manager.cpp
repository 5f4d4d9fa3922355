/*
 * Holds the single power-up selection and takes payment for it. A press arrives at
 * OnPowerUpSelected, which checks the game, charges a free use or coins and calls Select; the
 * selection then blocks further ones until OnPowerUpExcecuted or Reset clears it. Unlock marks
 * live in Prefs and not in the manager, so they can be read without an instance.
 */
#include "play/power_up_manager.h"

#include "game/analytics.h"
#include "game/game_dialogs.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"

namespace tessera {
namespace {


}  // namespace

void PowerUpManager::Awake() {
    // One selection for the whole run: a second manager goes before it listens to anything.
    if (!ClaimInstance()) return;
    executedSubscription_ = GameManager::OnPowerUpExcecuted.Subscribe([this] { OnPowerUpExcecuted(); });
    resetSubscription_ = GameManager::OnGameReset.Subscribe([this](const GameReset&) { Reset(); });
}

void PowerUpManager::OnDestroy() {
    executedSubscription_.Unsubscribe();
    if (IsDuplicate()) return;
    ReleaseInstance();
}

bool PowerUpManager::IsPowerupUnlocked(const std::string& name) { return Prefs::HasKey(name); }

void PowerUpManager::SetPowerupUnlocked(PowerUpType type) { Prefs::SetInt(EnumName(type), 1); }

void PowerUpManager::Reset() { selectedPowerUp.reset(); }

void PowerUpManager::Select(const PowerUp& powerUp) {
    // Stored before the event, so listeners that look at selectedPowerUp already find it.
    selectedPowerUp = powerUp;
    PowerUpSelected.Raise(powerUp.powerUpType);
}

void PowerUpManager::OnPowerUpSelected(const PowerUp& powerUp) {
    GameManager* gm = GameManager::Instance();
    if (selectedPowerUp || !gm || gm->IsGridEmpty() || gm->GetGameState() != GameState::Playing) return;

    const std::string name = EnumName(powerUp.powerUpType);
    if (gm->TutRunning()) {
        // The power-up step teaches the use; it costs nothing. Other steps ignore the panel.
        if (gm->GetTUTState() != TUTState::powerup_tut) return;
        Select(powerUp);
        gm->TryShowTutorialAnimation();
        return;
    }

    Wallet& wallet = Wired<Wallet>::Get();
    const int32_t usesLeft = wallet.InventoryUsesLeft(name);
    if (usesLeft > 0) {
        // One use pays in full: with 2 uses and no coins, 1 use is left and the price is not
        // looked at.
        wallet.RemoveInventoryUse(name, 1);
        Select(powerUp);
        return;
    }

    // A negative price from the configuration would pay the player for using it.
    int64_t cost = powerUp.cost;
    if (cost < 0) {
        TLOG_ERROR("PowerUpManager: " << name << " has the price " << cost << "; it is taken as 0");
        cost = 0;
    }
    const int64_t coins = wallet.Coins();
    if (coins < cost) {
        if (!Wired<GameDialogs>::Get().ShowOutOfCoins()) TLOG_INFO("PowerUpManager: not enough coins for " << name << " and no out-of-coins dialog to show");
        return;
    }
    // Selected before the coins go, so a button redrawn by the balance change already sees a
    // power-up waiting. A balance equal to the price is enough and leaves 0.
    Select(powerUp);
    if (cost > 0) wallet.RemoveCoins(cost, name);
}

void PowerUpManager::OnPowerUpExcecuted() {
    if (!selectedPowerUp) return;
    // Logged before the reset, which discards the type.
    Analytics::Get().LogEvent(EVT_NAME::powerup_sink,
                              {{EVT_PARAM_NAME::powerup_type, EnumName(selectedPowerUp->powerUpType)}});
    selectedPowerUp.reset();
}

}  // namespace tessera
