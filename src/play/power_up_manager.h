#pragma once
// PowerUpManager: which power-up the player has paid for and not used yet.
//
// A press on an unlocked power-up button (PowerUpElement) calls OnPowerUpSelected: the power-up
// is paid from the player's free uses or with coins and announced through PowerUpSelected; the
// bar then shows the power-up piece (ROCKET, BOMB) or deals new pieces (REFRESH). When the game
// reports that the power-up has done its work (GameManager::OnPowerUpExcecuted) the selection
// ends and "powerup_sink" goes to analytics. A power-up unlocks for good once a game reaches its
// unlockScore: the stored setting named after its type then exists.
//
// Coins and free uses are reached through the wired Wallet, the out-of-coins dialog through
// GameDialogs.
//
// One manager for the whole run (Instance()); a later one destroys its own object at once.
#include <functional>
#include <optional>
#include <string>

#include "config/power_up.h"
#include "game/power_up_events.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/single_instance.h"

namespace tessera {

class PowerUpManager : public Component, public SingleInstance<PowerUpManager> {
public:
    // Raised after a power-up has been selected (and paid, outside tutorials).
    inline static Event<PowerUpType>& PowerUpSelected = PowerUpEvents::PowerUpSelected;

    // Paid for and waiting to be used; none at start and after Reset().
    std::optional<PowerUp> selectedPowerUp;
    // The template of one power-up button (PowerUpsWidget builds one per configured power-up).
    Template powerupElementTemplate = nullptr;

    // Selects and pays. Ignored while another power-up is selected, on an empty board and outside
    // Playing. In a tutorial only the power-up step selects, without paying. Otherwise a free use
    // pays first, then coins; too few coins open the out-of-coins dialog and select nothing.
    void OnPowerUpSelected(const PowerUp& powerUp);
    // True when the stored settings hold the key `name` (a type name).
    static bool IsPowerupUnlocked(const std::string& name);
    static bool IsPowerupUnlocked(PowerUpType type) { return IsPowerupUnlocked(EnumName(type)); }
    // Stores the unlock mark of the type (the value 1 is never read).
    static void SetPowerupUnlocked(PowerUpType type);
    // No selection (the start of every game).
    void Reset();

    void Awake() override;
    void OnDestroy() override;

private:
    void Select(const PowerUp& powerUp);
    void OnPowerUpExcecuted();

    Subscription executedSubscription_;
    Subscription resetSubscription_;
};

}  // namespace tessera
