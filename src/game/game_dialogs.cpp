/*
 * Answers the game core's dialog requests when no dialog stack is wired, declining each revive
 * offer at once so a game that has run out of moves can still end.
 */
#include "game/game_dialogs.h"

namespace tessera {

namespace {
class NoDialogs : public GameDialogs {
public:
    void ShowReviveOffer(std::function<void()>, std::function<void()> onDecline) override {
        if (onDecline) onDecline();
    }
    void ShowOutOfMoves() override {}
    void HideOutOfMoves() override {}
    bool ShowOutOfCoins() override { return false; }
    Object* ShowMilestoneReward() override { return nullptr; }
    void ShowPowerUpUnlocked(PowerUpType, std::function<void()>) override {}
};
}  // namespace

GameDialogs& GameDialogs::Unwired() {
    static NoDialogs none;
    return none;
}

}  // namespace tessera
