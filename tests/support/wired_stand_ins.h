#pragma once
// Stand-ins for the interfaces app/ wires into the game core: each hands itself in for its
// lifetime (the one wired before comes back after), records what it is asked, and passes on to
// the one before where that makes sense, so a whole-app test sees the real effect too.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_dialogs.h"
#include "game/game_sounds.h"
#include "game/piece_supply.h"
#include "game/power_up_selection.h"
#include "game/wallet.h"
#include "platform/wiring.h"

namespace tessera::testing {

template <typename I>
class StandIn : public I {
public:
    StandIn() { Install(); }
    ~StandIn() override {
        if (Wired<I>::IsSet() && &Wired<I>::Get() == this) Wired<I>::Set(before_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Hands itself in again, in front of what is wired now (a restarted app wires its own).
    void Install() {
        if (Wired<I>::IsSet() && &Wired<I>::Get() == this) return;
        before_ = Wired<I>::IsSet() ? &Wired<I>::Get() : nullptr;
        Wired<I>::Set(this);
    }

protected:
    // What was wired before, or the unwired default.
    I& Before() const { return before_ ? *before_ : I::Unwired(); }

private:
    I* before_ = nullptr;
};

// Records the sound effects asked for and passes them on.
class SoundRecorder : public StandIn<GameSounds> {
public:
    void PlaySfx(const std::string& sfx) override {
        sounds.push_back(sfx);
        Before().PlaySfx(sfx);
    }
    void PlaySfxLooped(const std::string& sfx) override {
        looped.push_back(sfx);
        Before().PlaySfxLooped(sfx);
    }
    void StopAllSfx() override {
        ++stops;
        Before().StopAllSfx();
    }
    void PlayLaunchMusic() override {
        ++musicPlays;
        Before().PlayLaunchMusic();
    }
    void PauseLaunchMusic() override { Before().PauseLaunchMusic(); }

    int Count(const std::string& sfx) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == sfx;
        return n;
    }

    std::vector<std::string> sounds;  // played once
    std::vector<std::string> looped;
    int stops = 0;
    int musicPlays = 0;
};

// A wallet whose balance the test may set; coins paid in or out are recorded and passed on.
class WalletStandIn : public StandIn<Wallet> {
public:
    struct Payment {
        int64_t amount;
        std::string text;  // source or sink
    };
    struct AnimatedReward {
        Reward reward;
        std::string source;
        float delay;
    };

    int64_t Coins() const override { return balance ? *balance : Before().Coins(); }
    void AddCoins(int64_t amount, const std::string& source) override {
        added.push_back({amount, source});
        if (passOn) Before().AddCoins(amount, source);
    }
    void RemoveCoins(int64_t amount, const std::string& sink) override {
        removed.push_back({amount, sink});
        if (passOn) Before().RemoveCoins(amount, sink);
    }
    int32_t InventoryUsesLeft(const std::string& key) const override { return Before().InventoryUsesLeft(key); }
    void RemoveInventoryUse(const std::string& key, int32_t value) override { Before().RemoveInventoryUse(key, value); }
    void RewardCoinsWithAnimation(const Reward& reward, const std::string& eventName, float delay) override {
        rewards.push_back({reward, eventName, delay});
        if (onReward) onReward(reward, eventName);
        if (passOn) Before().RewardCoinsWithAnimation(reward, eventName, delay);
    }
    std::optional<Vec3> WalletPosition() const override { return Before().WalletPosition(); }

    std::optional<int64_t> balance;  // set: answered instead of the real balance
    bool passOn = true;
    std::vector<Payment> added;
    std::vector<Payment> removed;
    std::vector<AnimatedReward> rewards;
    std::function<void(const Reward&, const std::string& source)> onReward;
};

// The power-up the test says is selected.
class SelectionStandIn : public StandIn<PowerUpSelection> {
public:
    std::optional<PowerUp> Selected() const override { return selected; }
    std::optional<PowerUp> selected;
};

// A bar of the test's own pieces; the rest as wired before.
class SupplyStandIn : public StandIn<PieceSupply> {
public:
    void BarPieces(std::vector<const PentominoHolderView*>& out) const override {
        out.insert(out.end(), bar.begin(), bar.end());
    }
    int32_t BarSlotCount() const override { return slots ? *slots : Before().BarSlotCount(); }
    void CheckBarFit() override { Before().CheckBarFit(); }
    void DestroyAllHolders() override { Before().DestroyAllHolders(); }
    std::optional<int32_t> RotateUsesLeft() const override { return Before().RotateUsesLeft(); }
    void SetRotateUsesLeftFromSave(int32_t uses) override { Before().SetRotateUsesLeftFromSave(uses); }
    std::optional<Vec3> RotateButtonPosition() const override {
        return rotateButton ? rotateButton : Before().RotateButtonPosition();
    }

    std::vector<const PentominoHolderView*> bar;
    std::optional<int32_t> slots;      // set: the bar has this many slots
    std::optional<Vec3> rotateButton;  // set: the button is there
};

// Records the dialogs asked for by their ids' names ("MILESTONE_REWARD", ...) and opens them
// unless told not to (then none opens and a revive offer is declined).
class DialogsStandIn : public StandIn<GameDialogs> {
public:
    void ShowReviveOffer(std::function<void()> onRevive, std::function<void()> onDecline) override {
        shown.push_back("REVIVE");
        if (passOn) {
            Before().ShowReviveOffer(std::move(onRevive), std::move(onDecline));
        } else {
            onDecline();
        }
    }
    void ShowOutOfMoves() override {
        shown.push_back("PRE_OUT_OF_MOVES");
        if (passOn) Before().ShowOutOfMoves();
    }
    void HideOutOfMoves() override {
        if (passOn) Before().HideOutOfMoves();
    }
    bool ShowOutOfCoins() override {
        shown.push_back("OUT_OF_COINS");
        return passOn && Before().ShowOutOfCoins();
    }
    Object* ShowMilestoneReward() override {
        shown.push_back("MILESTONE_REWARD");
        return passOn ? Before().ShowMilestoneReward() : nullptr;
    }
    void ShowPowerUpUnlocked(PowerUpType type, std::function<void()> onClose) override {
        shown.push_back("POWERUP_UNLOCKED");
        unlocked.push_back(type);
        if (passOn) Before().ShowPowerUpUnlocked(type, std::move(onClose));
    }

    int Count(const std::string& dialog) const {
        int n = 0;
        for (const std::string& s : shown) n += s == dialog;
        return n;
    }

    bool passOn = true;
    std::vector<std::string> shown;
    std::vector<PowerUpType> unlocked;
};

}  // namespace tessera::testing
