/*
 * Keeps two views of the same cells in step, a row-major list of cells and one mask of free bits
 * per row, plus a count of squares carrying power-ups. Fit searches work on the masks, while
 * clearing also reads the squares and their marks. A drop runs in three steps: Place lands the
 * piece and returns its cells, Clears works out from those cells what goes without changing the
 * board, and Remove applies that list. ClearsIfPlaced runs the first two on a copy, so a drop can
 * be tried without touching the real board.
 */
#include "board/board.h"

#include <algorithm>
#include <bit>

namespace tessera {
namespace {

// Collects cells once each, in the order added.
class CellList {
public:
    void Add(CellIndex c) {
        // The range test keeps the array index valid and the shift below 64 bits.
        if (c.row < 0 || c.col < 0 || c.row >= Board::kMaxSide || c.col >= Board::kMaxSide) return;
        const uint64_t bit = uint64_t{1} << c.col;
        uint64_t& row = seen_[static_cast<size_t>(c.row)];
        if (row & bit) return;
        row |= bit;
        cells_.push_back(c);
    }
    void AddAll(std::span<const CellIndex> cells) {
        for (const CellIndex& c : cells) Add(c);
    }
    // Moves the list out but leaves the seen bits set, so take it once, when collecting is done.
    std::vector<CellIndex> Take() { return std::move(cells_); }

private:
    std::array<uint64_t, Board::kMaxSide> seen_{};
    std::vector<CellIndex> cells_;
};

// At returns a reference, so the answer for a cell off the board needs an object that outlives the
// call.
const BoardCell kNoCell{};

}  // namespace

CellIndex TurnCell(CellIndex p, int32_t turn) {
    // The remainder of a negative number is negative in C++, hence the added 4: turn -1 gives -1,
    // then 3, the same as three turns forward.
    switch (((turn % 4) + 4) % 4) {
        case 1: return {-p.col, p.row};
        case 2: return {-p.row, -p.col};
        case 3: return {p.col, -p.row};
        default: return p;
    }
}

Piece PieceFromCodes(std::span<const int32_t> codes, pentominoColor color) {
    Piece piece;
    for (int32_t code : codes) {
        if (code <= 0) continue;
        // Codes count from 1 along the rows of the 5 by 5 pattern: code 8 becomes 7, so row 1,
        // column 2. Codes of zero or less are skipped above.
        piece.push_back({{(code - 1) / 5, (code - 1) % 5}, Square{color}});
    }
    return piece;
}

Board::Board(int32_t rows, int32_t cols) { Reset(rows, cols); }

void Board::Reset(int32_t rows, int32_t cols) {
    rows_ = std::clamp(rows, 0, kMaxSide);
    cols_ = std::clamp(cols, 0, kMaxSide);
    cells_.assign(static_cast<size_t>(rows_ * cols_), BoardCell{});
    // One set bit per column: 10 columns give 0x3FF. The limit of 63 columns keeps the shift
    // within 64 bits.
    const uint64_t all = cols_ > 0 ? (uint64_t{1} << cols_) - 1 : 0;
    free_.fill(0);
    for (int32_t r = 0; r < rows_; ++r) free_[static_cast<size_t>(r)] = all;
    powerUps_ = 0;
}

Board Board::FromRows(const std::vector<std::string>& rows) {
    size_t cols = 0;
    // The longest string sets the width; shorter rows leave their remaining cells on the right
    // free.
    for (const std::string& r : rows) cols = std::max(cols, r.size());
    Board b(static_cast<int32_t>(rows.size()), static_cast<int32_t>(cols));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            if (ch == '.' || ch == ' ') continue;
            const int32_t color = ch >= '1' && ch <= '6' ? ch - '0' : 1;
            b.Set({static_cast<int32_t>(r), static_cast<int32_t>(c)}, Square{static_cast<pentominoColor>(color)});
        }
    }
    return b;
}

std::vector<std::string> Board::ToRows() const {
    std::vector<std::string> out(static_cast<size_t>(rows_), std::string(static_cast<size_t>(cols_), '.'));
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < cols_; ++c) {
            if (const Square* s = SquareAt({r, c})) {
                // Only the colour is written, so health, collectables and power-ups do not survive
                // a trip through FromRows.
                out[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>('0' + static_cast<int32_t>(s->color));
            }
        }
    }
    return out;
}

bool Board::Empty() const {
    return std::none_of(cells_.begin(), cells_.end(), [](const BoardCell& c) { return c.square.has_value(); });
}

int32_t Board::SquareCount() const {
    return static_cast<int32_t>(
        std::count_if(cells_.begin(), cells_.end(), [](const BoardCell& c) { return c.square.has_value(); }));
}

const BoardCell& Board::At(CellIndex c) const { return OnBoard(c) ? cells_[Slot(c)] : kNoCell; }

void Board::Set(CellIndex c, std::optional<Square> square) {
    if (!OnBoard(c)) return;
    // Freeing a cell skips this, so the colour of the square that left stays recorded.
    if (square) cells_[Slot(c)].mark = square->color;
    Put(c, std::move(square));
}

// ---- fit ---------------------------------------------------------------------------------------

std::vector<CellIndex> Board::CellsAt(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin) {
    std::vector<CellIndex> cells;
    cells.reserve(pattern.size());
    for (const CellIndex& p : pattern) {
        const CellIndex t = TurnCell(p, turn);
        cells.push_back({origin.row + t.row, origin.col + t.col});
    }
    return cells;
}

int32_t Board::CountFreeAt(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin) const {
    int32_t count = 0;
    for (const CellIndex& p : pattern) {
        const CellIndex t = TurnCell(p, turn);
        const CellIndex at{origin.row + t.row, origin.col + t.col};
        if (!OnBoard(at)) return count;
        if (Free(at)) ++count;
    }
    return count;
}

bool Board::Fits(std::span<const CellIndex> pattern, int32_t turn, CellIndex origin) const {
    // An empty pattern would pass the loop untested and seem to fit everywhere.
    if (pattern.empty()) return false;
    for (const CellIndex& p : pattern) {
        const CellIndex t = TurnCell(p, turn);
        if (!Free({origin.row + t.row, origin.col + t.col})) return false;
    }
    return true;
}

namespace {

std::vector<CellIndex> PatternOf(const Piece& piece) {
    std::vector<CellIndex> pattern;
    pattern.reserve(piece.size());
    for (const PieceSquare& s : piece) pattern.push_back(s.pattern);
    return pattern;
}

// One square with a power-up is enough to make the whole piece count as one.
bool IsPowerUpPiece(const Piece& piece) {
    return std::any_of(piece.begin(), piece.end(), [](const PieceSquare& s) { return s.square.powerUp.has_value(); });
}

}  // namespace

bool Board::Fits(const Piece& piece, int32_t turn, CellIndex origin) const {
    const std::vector<CellIndex> pattern = PatternOf(piece);
    return Fits(pattern, turn, origin);
}

bool Board::Accepts(const Piece& piece, std::span<const CellIndex> cells) const {
    if (piece.empty() || cells.size() != piece.size()) return false;
    if (IsPowerUpPiece(piece)) {
        return std::all_of(cells.begin(), cells.end(), [this](const CellIndex& c) { return OnBoard(c); });
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!Free(cells[i])) return false;
        // Each cell may be free on its own and still be listed twice, which would land two squares
        // on one cell.
        for (size_t j = 0; j < i; ++j) {
            if (cells[j] == cells[i]) return false;
        }
    }
    return true;
}

template <typename Fn>
bool Board::ForEachFit(std::span<const CellIndex> pattern, int32_t turn, Fn&& fn) const {
    // The limit of 64 is the size of the fixed array below; a longer pattern is reported as not
    // fitting.
    if (pattern.empty() || pattern.size() > 64 || rows_ == 0 || cols_ == 0) return false;
    // Turned offsets moved so that the smallest row and column are 0; the origin then ranges over
    // every placement that keeps the piece on the board, whether or not the pattern origin itself
    // is a cell.
    CellIndex turned[64];
    int32_t minR = 0, minC = 0, maxR = 0, maxC = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        turned[i] = TurnCell(pattern[i], turn);
        if (i == 0 || turned[i].row < minR) minR = turned[i].row;
        if (i == 0 || turned[i].col < minC) minC = turned[i].col;
        if (i == 0 || turned[i].row > maxR) maxR = turned[i].row;
        if (i == 0 || turned[i].col > maxC) maxC = turned[i].col;
    }
    const int32_t height = maxR - minR, width = maxC - minC;
    // Past this test the piece is narrower than the board or just as wide, so the shift that
    // builds the candidates is at least 1.
    if (height >= rows_ || width >= cols_) return false;
    for (int32_t top = 0; top + height < rows_; ++top) {
        // Bit c of `candidates`: the piece with its left edge on column c keeps every square so
        // far on a free cell.
        uint64_t candidates = (uint64_t{1} << (cols_ - width)) - 1;
        for (size_t i = 0; i < pattern.size() && candidates != 0; ++i) {
            // Shifting by a square's column offset lines its cell up with the piece's left edge.
            // On 4 columns, a flat pair starts with candidates 0b111. If the row's free bits are
            // 0b1011, the first square leaves 0b011; the second, shifted by 1, is 0b101 and leaves
            // 0b001, so the pair fits only at column 0.
            candidates &= FreeBits(top + turned[i].row - minR) >> (turned[i].col - minC);
        }
        // Reads the lowest set bit and then drops it, which gives the columns in ascending order.
        for (; candidates != 0; candidates &= candidates - 1) {
            const int32_t left = std::countr_zero(candidates);
            // Undoes the move to zero so that the caller gets the pattern origin. A flat pair
            // turned once covers rows 0 and -1, so minR is -1 and top 0 means origin row 1.
            if (fn(CellIndex{top - minR, left - minC})) return true;
        }
    }
    return false;
}

bool Board::FitsAnywhere(std::span<const CellIndex> pattern, int32_t turn) const {
    return ForEachFit(pattern, turn, [](CellIndex) { return true; });
}

std::vector<CellIndex> Board::FittingOrigins(std::span<const CellIndex> pattern, int32_t turn) const {
    std::vector<CellIndex> origins;
    ForEachFit(pattern, turn, [&origins](CellIndex origin) {
        origins.push_back(origin);
        // Returning false keeps the search going, so every origin is collected.
        return false;
    });
    return origins;
}

bool Board::FitsAnywhere(const Piece& piece, int32_t turn) const {
    const std::vector<CellIndex> pattern = PatternOf(piece);
    return FitsAnywhere(pattern, turn);
}

bool Board::FitsAnywhereInMode(const Piece& piece, GameMode mode, int32_t ownTurn) const {
    if (mode == GameMode::MatchLine) return FitsAnywhere(piece, ownTurn);
    if (mode != GameMode::Match3) return false;
    // Built once for all four turns; the overload taking a piece would rebuild it each time.
    const std::vector<CellIndex> pattern = PatternOf(piece);
    for (int32_t turn = 0; turn < 4; ++turn) {
        if (FitsAnywhere(pattern, turn)) return true;
    }
    return false;
}

// ---- placing -----------------------------------------------------------------------------------

void Board::Land(CellIndex at, const Square& square) {
    if (!OnBoard(at)) return;
    BoardCell& cell = cells_[Slot(at)];
    // Recorded before the branch, so a merging power-up leaves its colour too, though the square
    // beneath keeps its own.
    cell.mark = square.color;
    if (cell.square && square.powerUp) {
        // A power-up takes no cell of its own on a taken one: it arms the square there.
        Square armed = *cell.square;
        // The occupant keeps its colour, health and collectable; a power-up it already had is
        // replaced. Going through Put keeps the power-up count right.
        armed.powerUp = square.powerUp;
        Put(at, armed);
        return;
    }
    Put(at, square);
}

// Does not test the fit; that is for the caller to do first, as ClearsIfPlaced does with Accepts.
// An ordinary square replaces whatever is on its cell, and a cell off the board is still returned
// although nothing landed there.
std::vector<CellIndex> Board::Place(const Piece& piece, int32_t turn, CellIndex origin) {
    std::vector<CellIndex> cells;
    cells.reserve(piece.size());
    for (const PieceSquare& s : piece) {
        const CellIndex t = TurnCell(s.pattern, turn);
        const CellIndex at{origin.row + t.row, origin.col + t.col};
        Land(at, s.square);
        cells.push_back(at);
    }
    return cells;
}

std::vector<CellIndex> Board::Place(std::span<const int32_t> shapeCodes, int32_t turn, CellIndex origin,
                                    pentominoColor color) {
    return Place(PieceFromCodes(shapeCodes, color), turn, origin);
}

// ---- clearing ----------------------------------------------------------------------------------

int32_t Board::BombCorner(int32_t maxCols, int32_t v) {
    const int32_t s = v > 0 ? v - 1 : v;
    // With 10 columns, 5 gives corner 4, while 9 gives 8 and is pulled back to 7, so the block
    // covers 7 to 9. The inner maximum keeps the clamp's range valid on boards narrower than 3.
    return std::clamp(s, 0, std::max(0, maxCols - 3));
}

std::vector<CellIndex> Board::RocketArea(CellIndex target) const {
    std::vector<CellIndex> cells;
    if (!OnBoard(target)) return cells;
    for (int32_t r = 0; r < rows_; ++r) cells.push_back({r, target.col});
    for (int32_t c = 0; c < cols_; ++c) {
        // The column pass has already listed the target cell.
        if (c != target.col) cells.push_back({target.row, c});
    }
    return cells;
}

std::vector<CellIndex> Board::BombArea(CellIndex target) const {
    std::vector<CellIndex> cells;
    if (!OnBoard(target)) return cells;
    const CellIndex corner{BombCorner(cols_, target.row), BombCorner(cols_, target.col)};
    if (!OnBoard(corner)) return cells;
    for (int32_t r = corner.row; r < corner.row + 3; ++r) {
        for (int32_t c = corner.col; c < corner.col + 3; ++c) {
            // Trims the block where the board has fewer than three rows or columns from the corner
            // on.
            if (OnBoard({r, c})) cells.push_back({r, c});
        }
    }
    return cells;
}

std::vector<CellIndex> Board::Clears(GameMode mode, std::span<const CellIndex> placed, int32_t minGroup) const {
    CellList cleared;
    // The areas list cells whether or not they are taken; this keeps only those with a square.
    auto addSquares = [&](std::span<const CellIndex> cells) {
        for (const CellIndex& c : cells) {
            if (SquareAt(c)) cleared.Add(c);
        }
    };

    // The count skips the whole scan when there is no power-up. Since each one on the board fires
    // by itself, one caught in another's area needs no chain step.
    for (int32_t r = 0; r < rows_ && powerUps_ > 0; ++r) {
        for (int32_t c = 0; c < cols_; ++c) {
            const Square* s = SquareAt({r, c});
            if (!s || !s->powerUp) continue;
            if (*s->powerUp == PowerUpType::ROCKET) addSquares(RocketArea({r, c}));
            if (*s->powerUp == PowerUpType::BOMB) addSquares(BombArea({r, c}));
        }
    }

    if (mode == GameMode::MatchLine) {
        // Bit c of anyFree: column c has a free cell somewhere.
        uint64_t anyFree = 0;
        for (int32_t r = 0; r < rows_; ++r) anyFree |= free_[static_cast<size_t>(r)];
        // Rows and columns alternate by index, so the order is row 0, column 0, row 1, column 1
        // and so on. A cell where a full row and a full column cross keeps its first place in the
        // list.
        for (int32_t i = 0; i < std::max(rows_, cols_); ++i) {
            if (i < rows_ && free_[static_cast<size_t>(i)] == 0) {
                for (int32_t c = 0; c < cols_; ++c) cleared.Add({i, c});
            }
            if (i < cols_ && rows_ > 0 && ((anyFree >> i) & 1u) == 0) {
                for (int32_t r = 0; r < rows_; ++r) cleared.Add({r, i});
            }
        }
    } else if (mode == GameMode::Match3) {
        std::array<uint64_t, kMaxSide> inGroup{};
        auto seen = [&inGroup](CellIndex c) { return ((inGroup[static_cast<size_t>(c.row)] >> c.col) & 1u) != 0; };
        auto mark = [&inGroup](CellIndex c) { inGroup[static_cast<size_t>(c.row)] |= uint64_t{1} << c.col; };
        std::vector<CellIndex> group;
        // Depth first, neighbours above, below, left, right: the order the squares are removed in.
        auto grow = [&](auto&& self, CellIndex from) -> void {
            // The mark decides, not the square's own colour. After a colour 2 power-up arms a
            // colour 5 square, a group started there spreads to neighbours of colour 2.
            const pentominoColor color = At(from).mark;
            const CellIndex next[4] = {{from.row - 1, from.col}, {from.row + 1, from.col}, {from.row, from.col - 1},
                                       {from.row, from.col + 1}};
            for (const CellIndex& n : next) {
                const Square* s = SquareAt(n);
                if (!s || s->color != color || seen(n)) continue;
                // Marked before the recursion, so the search cannot come back to this cell and
                // must end.
                mark(n);
                group.push_back(n);
                self(self, n);
            }
        };
        for (const CellIndex& start : placed) {
            if (!SquareAt(start)) continue;
            // Each placed cell starts a fresh search, so two of them in one group find it twice;
            // the collector drops the repeats. The size test applies to each search alone: with a
            // minimum of 3, a group of 2 adds nothing.
            inGroup.fill(0);
            group.assign(1, start);
            mark(start);
            grow(grow, start);
            if (static_cast<int32_t>(group.size()) >= minGroup) cleared.AddAll(group);
        }
    }
    return cleared.Take();
}

std::vector<CellIndex> Board::ClearsIfPlaced(GameMode mode, const Piece& piece, int32_t turn, CellIndex origin,
                                             int32_t minGroup, std::vector<CellIndex>* placed) const {
    const std::vector<CellIndex> cells = CellsAt(PatternOf(piece), turn, origin);
    // Filled before the test, so the caller gets the cells even when the drop is refused.
    if (placed) *placed = cells;
    if (!Accepts(piece, cells)) return {};
    Board after = *this;
    after.Place(piece, turn, origin);
    return after.Clears(mode, cells, minGroup);
}

std::optional<Square> Board::AfterOneClear(const Square& square) {
    Square after = square;
    // Health 2 drops to 1 and the square stays without its power-up; the next clear brings it to 0
    // and it leaves.
    after.health -= 1;
    if (after.health < 1) return std::nullopt;
    after.powerUp.reset();
    return after;
}

std::vector<CellIndex> Board::Remove(std::span<const CellIndex> cleared) {
    std::vector<CellIndex> freed;
    // A cell listed twice would lose two health, so the list must hold each cell once, as the one
    // from Clears does.
    for (const CellIndex& c : cleared) {
        const Square* here = SquareAt(c);
        if (!here) continue;
        // Worked out before Put, which overwrites the square that the pointer refers to.
        std::optional<Square> after = AfterOneClear(*here);
        if (!after) freed.push_back(c);
        Put(c, std::move(after));
    }
    return freed;
}

}  // namespace tessera
