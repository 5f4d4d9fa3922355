/*
 * Works out which cells a drop would clear, without changing the board pictures it is given. The
 * two previews take the piece's cells one by one and gather results in a CellSet, because lines
 * and groups found from different cells can overlap. The bomb and rocket areas depend only on
 * board size and target, and their loops produce each cell once without such a set.
 */
#include "game/clear_preview.h"

#include <algorithm>

namespace tessera {
namespace {

// Collects cells once each, in the order added.
class CellSet {
public:
    CellSet(int32_t rows, int32_t cols) : cols_(cols), seen_(static_cast<size_t>(std::max(0, rows * cols)), false) {}
    void Add(CellIndex c) {
        size_t k = static_cast<size_t>(c.row * cols_ + c.col);
        // A negative index turns into a huge size_t, so this one comparison rejects it too.
        if (k >= seen_.size() || seen_[k]) return;
        seen_[k] = true;
        cells_.push_back(c);
    }
    std::vector<CellIndex> Take() { return std::move(cells_); }

private:
    int32_t cols_;
    std::vector<bool> seen_;
    std::vector<CellIndex> cells_;
};

}  // namespace

std::vector<CellIndex> PreviewFullLines(const BoardPicture& board, std::span<const CellIndex> pieceCells) {
    const int32_t rows = board.Rows(), cols = board.Cols();
    CellSet marked(rows, cols);
    for (const CellIndex& p : pieceCells) {
        if (!board.OnBoard(p.row, p.col)) continue;
        bool rowFull = true;
        for (int32_t c = 0; c < cols && rowFull; ++c) rowFull = board.Occupied(p.row, c);
        if (rowFull) {
            for (int32_t c = 0; c < cols; ++c) marked.Add({p.row, c});
        }
        // The column is tested even when the row was full, so one cell can clear both: on an 8 by
        // 8 board that is 8 + 8 - 1 = 15 cells, the shared one marked once.
        bool colFull = true;
        for (int32_t r = 0; r < rows && colFull; ++r) colFull = board.Occupied(r, p.col);
        if (colFull) {
            for (int32_t r = 0; r < rows; ++r) marked.Add({r, p.col});
        }
    }
    return marked.Take();
}

std::vector<CellIndex> PreviewColorGroups(const ColorPicture& board, std::span<const CellIndex> pieceCells,
                                          int32_t minGroup) {
    const int32_t rows = board.Rows(), cols = board.Cols();
    CellSet marked(rows, cols);
    std::vector<bool> visited(static_cast<size_t>(rows * cols));
    std::vector<CellIndex> group, stack;
    for (const CellIndex& start : pieceCells) {
        const int32_t color = board.At(start.row, start.col);
        // At gives 0 off the board, so this test also keeps the index into visited below in range.
        if (color == 0) continue;
        std::fill(visited.begin(), visited.end(), false);
        group.clear();
        stack.assign(1, start);
        visited[static_cast<size_t>(start.row * cols + start.col)] = true;
        while (!stack.empty()) {
            CellIndex c = stack.back();
            stack.pop_back();
            group.push_back(c);
            const CellIndex next[4] = {{c.row - 1, c.col}, {c.row + 1, c.col}, {c.row, c.col - 1}, {c.row, c.col + 1}};
            for (const CellIndex& n : next) {
                if (!board.OnBoard(n.row, n.col) || board.At(n.row, n.col) != color) continue;
                size_t k = static_cast<size_t>(n.row * cols + n.col);
                if (visited[k]) continue;
                // Marked when pushed, not when popped; otherwise a cell reached from two
                // neighbours could be on the stack twice and inflate the size compared with
                // minGroup.
                visited[k] = true;
                stack.push_back(n);
            }
        }
        if (static_cast<int32_t>(group.size()) >= minGroup) {
            for (const CellIndex& c : group) marked.Add(c);
        }
    }
    return marked.Take();
}

int32_t BombStartIndex(int32_t maxCols, int32_t v) {
    int32_t s = v > 0 ? v - 1 : v;
    // With 8 columns, v = 4 gives 3 (block 3 to 5), and v = 7 gives 6, clamped to 5 (block 5 to
    // 7). The inner max keeps the upper bound from falling below 0 on boards under 3 columns,
    // which std::clamp does not allow.
    return std::clamp(s, 0, std::max(0, maxCols - 3));
}

std::vector<CellIndex> BombArea(int32_t rows, int32_t cols, CellIndex target) {
    std::vector<CellIndex> cells;
    const CellIndex corner{BombStartIndex(cols, target.row), BombStartIndex(cols, target.col)};
    if (corner.row < 0 || corner.col < 0 || corner.row >= rows || corner.col >= cols) return cells;
    for (int32_t r = corner.row; r < corner.row + 3; ++r) {
        for (int32_t c = corner.col; c < corner.col + 3; ++c) {
            if (r < rows && c < cols) cells.push_back({r, c});
        }
    }
    return cells;
}

std::vector<CellIndex> RocketArea(int32_t rows, int32_t cols, CellIndex target) {
    std::vector<CellIndex> cells;
    if (target.row < 0 || target.col < 0 || target.row >= rows || target.col >= cols) return cells;
    for (int32_t c = 0; c < cols; ++c) cells.push_back({target.row, c});
    for (int32_t r = 0; r < rows; ++r) {
        if (r != target.row) cells.push_back({r, target.col});
    }
    return cells;
}

}  // namespace tessera
