#pragma once
// What the board's cells, squares and shape bag need from the game that owns the board.
//
// The game controller (GameManager) owns the grid and the tuning values; the board comes before
// the game in the include order, so it reaches the controller through this interface instead of
// including it. The controller installs itself when it becomes the instance and removes itself
// when it goes; with no host installed, board code logs and does nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "board/board.h"
#include "config/game_enums.h"
#include "platform/ref.h"

namespace tessera {

class GridUnit;
class PentominoUnit;

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // The installed host, or null (none installed, or its owner has been destroyed).
    static BoardHost* Current();
    // `owner` is what the host lives in (its component); the host reads as absent once the owner
    // is destroyed, even if nobody removed it.
    static void Install(BoardHost* host, const Lifetime* owner);
    // Removes `host` if it is the installed one.
    static void Remove(const BoardHost* host);

    // Mode of the current game.
    virtual GameMode BoardGameMode() const = 0;
    // Clear events so far in this game (NumOfpentominoClearTriggerCount).
    virtual int32_t BoardClearTriggerCount() const = 0;
    // How many more time bombs the bar may arm (BombTileMaxCount).
    virtual void SetBoardBombTileMaxCount(int32_t count) = 0;
    // Seconds of a time bomb (timeoutDuration).
    virtual float BoardTimeoutDuration() const = 0;
    // Sprite of a greyed square (DefaultMinoSprite).
    virtual std::string BoardDefaultMinoSprite() const = 0;
    // The live cell at (row, column), or null off the board or when the cell is gone.
    virtual GridUnit* BoardGridUnitAt(int32_t indexX, int32_t indexY) const = 0;
    // Hands a square back to the pool (GameManager::PentoUnitReturnToPool).
    virtual void PentoUnitReturnToPool(PentominoUnit* unit) = 0;
    // A time bomb ran out: the out-of-moves sequence (acts only while playing).
    virtual void PlayerController_PlayerDied() = 0;
    // The game is being played now (not paused, not waiting on a revive, not over): time bombs
    // count down only then.
    virtual bool BoardIsPlaying() const { return true; }

    // The game's board model: the state the cells and squares show.
    virtual const Board& BoardModel() const = 0;
    // The game's board model holds the state; the cells and squares show it. These change the
    // model where a square itself is the handle (a square placed from stored data, a resting
    // square given health, a collectable or a power-up, a resting square that goes away), so that
    // the model changes before, or together with, what is drawn. Off the board: nothing.
    // A stored square (saved game, tutorial) lands on `at` outside any drop.
    virtual void BoardLandStored(CellIndex at, const Square& square) = 0;
    // The square on `at` becomes this one (none: the cell is free); the cell's mark stays.
    virtual void BoardSetSquare(CellIndex at, std::optional<Square> square) = 0;
    // The colour recorded on the cell `at` (see Board::SetMark).
    virtual void BoardSetMark(CellIndex at, pentominoColor mark) = 0;

private:
    inline static BoardHost* current_ = nullptr;
    inline static std::weak_ptr<LifeToken> owner_;
};

}  // namespace tessera
