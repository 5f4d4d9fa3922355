#pragma once
// The built-in bot (`tessera --autoplay N --mode MatchLine|Match3 --seed S`): plays N whole games
// on the game scene through the scenario driver's own commands (`mode`, `drag slot S to cell R C`,
// `tap slot S`), so every move goes through real pointer input. It picks each placement greedily:
// the one that clears most, then the one that leaves the tidiest board (fewest shut-in free
// cells, squares kept low). Game g is played on the seed S + g, so the same seed replays the same
// games.
//
// With `churn` the bot also lives the app's life between moves, drawn from its own random
// stream (seeded from S + g, apart from the game's engine): now and then it sends the
// app to the background and back (the saved game and the profile are written), earns and spends
// coins, and is granted and spends power-up uses. Durability runs use it to have writes under way
// at any moment.
//
// One JSON line a game on `out` (game, mode, seed, score, moves, clears, frames, gameTime) and a
// summary line at the end (games, mode, seed, meanScore, bestScore, frames, wallSeconds,
// framesPerSecond).
#include <cstdint>
#include <iosfwd>

#include "config/game_enums.h"

namespace tessera {

class Host;

struct AutoplayOptions {
    int games = 1;
    GameMode mode = GameMode::Match3;
    uint64_t seed = 1;
    // A game that is still running after this many moves or game seconds is ended by the bot.
    int maxMoves = 3000;
    double maxGameSeconds = 3600;
    bool churn = false;
};

// Plays the games on a host whose scene is the game scene. Returns 0, or 2 when there is no game
// in the scene.
int RunAutoplay(Host& host, const AutoplayOptions& options, std::ostream& out);

}  // namespace tessera
