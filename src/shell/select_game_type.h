#pragma once
// SelectGameType: a mode button of the main menu. StartGameMode plays the menu's
// "CornerBounce" tweens and prepares a game of `gameMode`.
#include "config/game_enums.h"
#include "platform/object.h"

namespace tessera {

class SelectGameType : public Component {
public:
    static constexpr const char* kCornerBounce = "CornerBounce";

    SelectGameType() = default;
    explicit SelectGameType(GameMode mode) : gameMode(mode) {}

    GameMode gameMode = GameMode::MatchLine;

    void StartGameMode();
};

}  // namespace tessera
