#pragma once
// Board: the board as a plain value. Each cell holds the square resting on it (colour, health,
// collectable, power-up mark) and the colour last recorded on the cell. The rules of the game
// that only depend on the board live here, once: whether a piece fits (at an origin, anywhere),
// placing it, what each mode clears, and taking cleared squares away. No engine, no scene: the
// controller, the holders, the bar and the bot all ask this, and tests build one from strings.
//
// Indices are (row, column): row 0 at the top, column 0 at the left. A piece is given by its
// squares' pattern indices on the 5 by 5 shape pattern; its origin is the board cell under the
// pattern origin, which need not hold a square of the piece and may lie off the board as long as
// every square lands on it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/board_enums.h"
#include "config/game_enums.h"
#include "config/power_up_type.h"

namespace tessera {

struct CellIndex {
    int32_t row = 0;
    int32_t col = 0;
    constexpr bool operator==(const CellIndex&) const = default;
};

// A pattern index turned by `turn` quarter turns (counter-clockwise as the player sees it):
// 0 -> (r, c); 1 -> (-c, r); 2 -> (-r, -c); 3 -> (c, -r). Any turn is taken modulo 4.
CellIndex TurnCell(CellIndex pattern, int32_t turn);

// One square as it rests on a cell or travels in a piece.
struct Square {
    pentominoColor color{};
    int32_t health = 0;  // clears it survives minus one; 0 and 1 both leave at the first clear
    COLLECTABLE collectable = COLLECTABLE::NONE;
    std::optional<PowerUpType> powerUp;
    constexpr bool operator==(const Square&) const = default;
};

struct BoardCell {
    std::optional<Square> square;  // none: the cell is free
    // Colour of the last square that landed here, also of a power-up square that merged into the
    // occupant; kept when the square leaves. The colour groups compare against it.
    pentominoColor mark{};
};

// A piece: pattern index and square of each of its squares, in the order they were created.
struct PieceSquare {
    CellIndex pattern;
    Square square;
};
using Piece = std::vector<PieceSquare>;

// The squares of a shape of the table (cell codes 1..25), all of one colour.
Piece PieceFromCodes(std::span<const int32_t> codes, pentominoColor color = pentominoColor::Color_1);

class Board {
public:
    static constexpr int32_t kMaxSide = 63;  // the fit test works a row at a time on bit masks
    static constexpr int32_t kMatch3Group = 3;

    Board() : Board(10, 10) {}
    Board(int32_t rows, int32_t cols);

    // One string a row: '.' (or ' ') a free cell, '1'..'6' a square of that colour, any other
    // character a square of colour 1.
    static Board FromRows(const std::vector<std::string>& rows);
    // The same strings back ('.' free, the colour's digit otherwise).
    std::vector<std::string> ToRows() const;

    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool OnBoard(CellIndex c) const { return c.row >= 0 && c.col >= 0 && c.row < rows_ && c.col < cols_; }
    // Off the board reads as taken.
    bool Free(CellIndex c) const {
        return OnBoard(c) && ((free_[static_cast<size_t>(c.row)] >> c.col) & 1u) != 0;
    }
    bool Empty() const;
    int32_t SquareCount() const;

    // Back to an empty board of this size, keeping the storage (for a board read afresh every
    // frame).
    void Reset(int32_t rows, int32_t cols);

    // Off the board: a free cell with no mark.
    const BoardCell& At(CellIndex c) const;
    const Square* SquareAt(CellIndex c) const {
        if (!OnBoard(c)) return nullptr;
        const BoardCell& cell = cells_[Slot(c)];
        return cell.square ? &*cell.square : nullptr;
    }
    // Puts a square on a cell (or frees it with nullopt) and records its colour on the cell.
    void Set(CellIndex c, std::optional<Square> square);
    // The square on `c` only, the cell's mark left as it is (a time bomb that went off leaves the
    // cell free; a tough square's health or power-up changes).
    void SetSquare(CellIndex c, std::optional<Square> square) {
        if (OnBoard(c)) Put(c, std::move(square));
    }
    void SetMark(CellIndex c, pentominoColor mark) {
        if (OnBoard(c)) cells_[Slot(c)].mark = mark;
    }

    // ---- fit -----------------------------------------------------------------------------------
    // Where each square of the piece lands with its origin on `origin`, turned by `turn`.
    static std::vector<CellIndex> CellsAt(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin);
    // Squares of the piece that land on free cells, in order; the count stops (and is returned as
    // it stands) at the first square that lands off the board.
    int32_t CountFreeAt(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin) const;
    // Every square of the piece lands on a free cell of the board.
    bool Fits(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin) const;
    bool Fits(const Piece& piece, int32_t turn, CellIndex origin) const;
    // Squares dragged over these cells may be dropped: a power-up square on any cell of the board
    // (a taken one it arms), any other piece only on distinct free cells.
    bool Accepts(const Piece& piece, std::span<const CellIndex> cells) const;
    // Some origin, on the board or off it, where the piece fits with this turn. Empty pieces never
    // fit.
    bool FitsAnywhere(std::span<const CellIndex> pattern, int32_t turn) const;
    bool FitsAnywhere(const Piece& piece, int32_t turn) const;
    // Every origin where the piece fits with this turn, row by row, columns ascending.
    std::vector<CellIndex> FittingOrigins(std::span<const CellIndex> pattern, int32_t turn) const;
    // Some turn: only the piece's own in MatchLine, all four in Match3, none in any other mode.
    bool FitsAnywhereInMode(const Piece& piece, GameMode mode, int32_t ownTurn) const;

    // ---- placing -------------------------------------------------------------------------------
    // One square lands on `at`: it takes the cell and the cell records its colour; a power-up
    // square landing on a taken cell instead hands its power-up to the square there (the cell
    // still records the arriving colour). Off the board: nothing.
    void Land(CellIndex at, const Square& square);
    // Every square of the piece lands, in order; returns the cells in that order.
    std::vector<CellIndex> Place(const Piece& piece, int32_t turn, CellIndex origin);
    std::vector<CellIndex> Place(std::span<const int32_t> shapeCodes, int32_t turn, CellIndex origin,
                                 pentominoColor color = pentominoColor::Color_1);

    // ---- clearing ------------------------------------------------------------------------------
    // What a drop that landed on `placed` (in landing order) clears, each cell once, in the order
    // chosen: first every power-up resting on the board fires (row-major; a rocket takes its
    // column then its row, a bomb the 3 by 3 block of BombCorner), then the mode's rule:
    //   MatchLine: for i = 0, 1, ...: row i when full, then column i when full;
    //   Match3: from each placed cell, the squares reached through side neighbours whose colour
    //           equals the mark of the cell they are reached from, when at least `minGroup`.
    // Only cells holding a square are listed.
    std::vector<CellIndex> Clears(GameMode mode, std::span<const CellIndex> placed,
                                  int32_t minGroup = kMatch3Group) const;
    // What dropping the piece at this origin and turn would clear (nothing when it does not fit),
    // as Clears after Place on a copy; `placed` gets the piece's cells.
    std::vector<CellIndex> ClearsIfPlaced(GameMode mode, const Piece& piece, int32_t turn, CellIndex origin,
                                          int32_t minGroup = kMatch3Group,
                                          std::vector<CellIndex>* placed = nullptr) const;
    // One clear of a square: it loses one health and leaves when it is then below 1 (so 0 and 1
    // both leave at once); one that stays has used any power-up it carried. None: it leaves.
    static std::optional<Square> AfterOneClear(const Square& square);
    // The squares of a clear lose one health each; those left below 1 go (their cells keep their
    // mark), those that stay have used any power-up they carried. Returns the cells freed.
    std::vector<CellIndex> Remove(std::span<const CellIndex> cleared);

    // Power-up areas, each cell on the board once (whether or not it holds a square).
    std::vector<CellIndex> RocketArea(CellIndex target) const;  // its column, then its row
    std::vector<CellIndex> BombArea(CellIndex target) const;    // rows outer, columns inner
    // The bomb's top-left corner for one coordinate: v - 1 when v > 0, else v, clamped to
    // [0, maxCols - 3]. Both coordinates use the column count (the board is square).
    static int32_t BombCorner(int32_t maxCols, int32_t v);

    // Bit c set: cell (row, c) is free. Zero for a row off the board.
    uint64_t FreeBits(int32_t row) const {
        return row >= 0 && row < rows_ ? free_[static_cast<size_t>(row)] : 0;
    }

private:
    // Calls fn(origin) for each origin where the piece fits, in FittingOrigins' order, until fn
    // returns true; returns whether one did.
    template <typename Fn>
    bool ForEachFit(std::span<const CellIndex> pattern, int32_t turn, Fn&& fn) const;
    size_t Slot(CellIndex c) const { return static_cast<size_t>(c.row * cols_ + c.col); }
    // Every change of a cell's square goes through here: the free bits and the power-up count
    // follow it.
    void Put(CellIndex c, std::optional<Square> square) {
        std::optional<Square>& here = cells_[Slot(c)].square;
        powerUps_ += (square && square->powerUp ? 1 : 0) - (here && here->powerUp ? 1 : 0);
        const uint64_t bit = uint64_t{1} << c.col;
        uint64_t& row = free_[static_cast<size_t>(c.row)];
        row = square ? (row & ~bit) : (row | bit);
        here = std::move(square);
    }

    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<BoardCell> cells_;
    std::array<uint64_t, kMaxSide> free_{};  // per row, kept with cells_ (the fit test's bit masks)
    int32_t powerUps_ = 0;                   // squares carrying a power-up
};

}  // namespace tessera
