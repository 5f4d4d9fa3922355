// GameManager: the board model of the game in play against its views (the cells and their
// squares), and the operations that change both at once outside a game's own flow.
#include <sstream>

#include "board/board_look.h"
#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/game_manager.h"
#include "game/object_pool.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace tessera {
namespace {

std::string Describe(const Square& s) {
    std::ostringstream o;
    o << "colour " << static_cast<int32_t>(s.color) << ", health " << s.health << ", collectable "
      << EnumName(s.collectable) << ", power-up " << (s.powerUp ? EnumName(*s.powerUp) : std::string("none"));
    return o.str();
}

}  // namespace

std::string GameManager::BoardViewsDisagreement() const {
    const int32_t rows = static_cast<int32_t>(gridUnitList_.size());
    const int32_t cols = rows > 0 ? static_cast<int32_t>(gridUnitList_[0].size()) : 0;
    // A cleared board has no cells in the model; its old cells are on their way out.
    if (board_.Rows() == 0 && board_.Cols() == 0) return {};
    using std::to_string;
    if (board_.Rows() != rows || board_.Cols() != cols) {
        return "the model is " + to_string(board_.Rows()) + " by " + to_string(board_.Cols()) + ", the cells " +
               to_string(rows) + " by " + to_string(cols);
    }
    // Runs after every drop of a development build: the words are made only for a difference.
    auto at = [](int32_t i, int32_t j, const std::string& what) {
        return "(" + to_string(i) + ", " + to_string(j) + "): " + what;
    };
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            const Square* model = board_.SquareAt({i, j});
            const GridUnit* cell = GetGridUnit(i, j);
            if (!cell) {
                if (!model || !(*model == Square{})) {
                    return at(i, j, "no cell, yet the model has " + (model ? Describe(*model) : std::string("a free cell")));
                }
                continue;
            }
            const PentominoUnit* unit = cell->Occupant();
            if (!model != !unit) {
                return at(i, j, model ? "the model has " + Describe(*model) + ", the cell shows none"
                                      : "the model has none, the cell shows " + Describe(unit->ToSquare()));
            }
            if (unit && !(unit->ToSquare() == *model)) {
                return at(i, j, "the model has " + Describe(*model) + ", the cell shows " + Describe(unit->ToSquare()));
            }
            if (unit && unit->RestingCell() != std::optional<CellIndex>(CellIndex{i, j})) {
                return at(i, j, "the cell shows a square that rests elsewhere");
            }
        }
    }
    return {};
}

void GameManager::CheckBoardViews(const char* after) const {
#if defined(TESSERA_DEV)
    const std::string why = BoardViewsDisagreement();
    if (why.empty()) return;
    TLOG_ERROR("board: the model and the cells disagree after " << after << ": " << why);
    OnBoardViewsDisagree.Raise(std::string(after) + ": " + why);
#else
    (void)after;
#endif
}

bool GameManager::KeptCellsShape(int32_t rows, int32_t cols) const {
    if (keptTemplate_ != cellTemplate_ || keptCellSprite_ != BoardLook::cellSprite) return false;
    if (static_cast<int32_t>(keptCells_.size()) != rows) return false;
    for (const auto& row : keptCells_) {
        if (static_cast<int32_t>(row.size()) != cols) return false;
    }
    return true;
}

void GameManager::BuildKeptCellsAnew(int32_t rows, int32_t cols) {
    // Cells of another size or look are no use to the next board.
    ClearGridUnits();
    keptCells_.assign(static_cast<size_t>(rows), std::vector<Ref<GridUnit>>(static_cast<size_t>(cols)));
    keptTemplate_ = cellTemplate_;
    keptCellSprite_ = BoardLook::cellSprite;
}

bool GameManager::WarmSomeCells(int32_t budget) {
    // Only between boards: a board in play owns its cells.
    if (!gridUnitList_.empty()) return false;
    const int32_t rows = numberOfRows_ > 0 ? numberOfRows_ : 0;
    const int32_t cols = numberOfColumns_ > 0 ? numberOfColumns_ : 0;
    if (!cellTemplate_) cellTemplate_ = &GridCellTemplate;
    if (!KeptCellsShape(rows, cols)) BuildKeptCellsAnew(rows, cols);
    for (auto& row : keptCells_) {
        for (Ref<GridUnit>& slot : row) {
            if (slot && !slot->GetObject()->IsDestroyQueued()) continue;
            if (budget-- <= 0) return true;
            Object* o = Instantiate(cellTemplate_, Vec3{}, GetObject());
            GridUnit* cell = o ? o->GetComponent<GridUnit>() : nullptr;
            if (!cell) {
                // The board's own build reports a template that makes no cell.
                if (o) Object::Destroy(o);
                return false;
            }
            o->SetActive(false);
            slot = cell;
        }
    }
    return false;
}

Routine GameManager::WarmCells() {
    while (WarmSomeCells(kCellsWarmedPerFrame)) co_await NextFrame();
}

void GameManager::StowCells() {
    gridUnitList_.clear();
    for (const auto& row : keptCells_) {
        for (const Ref<GridUnit>& cell : row) {
            if (!cell) continue;
            cell->ResetView();
            cell->GetObject()->SetActive(false);
        }
    }
}

void GameManager::TakeAllSquaresOff() {
    for (int32_t i = 0; i < static_cast<int32_t>(gridUnitList_.size()); ++i) {
        for (int32_t j = 0; j < static_cast<int32_t>(gridUnitList_[static_cast<size_t>(i)].size()); ++j) {
            GridUnit* cell = GetGridUnit(i, j);
            if (!cell) continue;
            board_.SetSquare({i, j}, std::nullopt);
            PentominoUnit* unit = cell->Occupant();
            if (!unit) continue;
            cell->TakeOff(unit);
            PutSquareAway(unit);
        }
    }
}

void GameManager::PutSquareAway(PentominoUnit* unit) {
    Object* o = unit->GetObject();
    // Whatever shrink, pop or game-over pulse was playing stops here, not in the pool.
    Tweens::KillTarget(o);
    unit->Reset();
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance()) {
        pool->PutBack(unit->ObjectPoolType, o);
    } else {
        Object::Destroy(o);
    }
}

}  // namespace tessera
