#include "supply/drop_landing.h"

#include <algorithm>

#include "board/grid_unit.h"
#include "board/pentomino_holder_events.h"
#include "board/pentomino_unit.h"
#include "game/game_manager.h"
#include "game/holder_view.h"

namespace tessera {

GameManager* DropLanding::Game() {
    if (!game_) game_ = GetObject()->GetComponent<GameManager>();
    return game_.get();
}

void DropLanding::Awake() {
    if (GameManager* gm = Game()) gm->SetDropsInFlight(this);
}

void DropLanding::OnDestroy() {
    GameManager* gm = game_.get();
    if (gm && gm->GetDropsInFlight() == this) gm->SetDropsInFlight(nullptr);
}

void DropLanding::OnEnable() {
    subscriptions_ += GridUnit::aPentominoHasSetInPlace.Subscribe([this](GridUnit* g) { OnAPentominoHasSetInPlace(g); });
    subscriptions_ += PentominoHolderEvents::pentominoSnapToGrid.Subscribe(
        [this](Object* holder) { OnPentominoHolderSnapToGrid(holder); });
    // Squares of the last game still in the air belong to no drop of the new one.
    subscriptions_ += GameManager::OnGameReset.Subscribe([this](const GameReset&) { Clear(); });
}

void DropLanding::OnDisable() { subscriptions_.Clear(); }

void DropLanding::Clear() {
    numberOfPentominiUnitHasSetInPlace = 0;
    numberOfMinoHaveToSetInPlace = 0;
    pendingDrops_.clear();
    landedDrops_.clear();
}

int32_t DropLanding::SquaresArriving() const {
    int32_t arriving = 0;
    for (const PendingDrop& drop : pendingDrops_) arriving += static_cast<int32_t>(drop.arriving.size());
    return arriving;
}

void DropLanding::OnPentominoHolderSnapToGrid(Object* holder) {
    GameManager* gm = Game();
    const PentominoHolderView* view = GameManager::HolderViewOf(holder);
    if (!gm || !view) return;
    PendingDrop drop;
    for (const Ref<PentominoUnit>& ref : view->HolderSquares()) {
        // A square without a cell never lands (it goes back to the pool): not waited for.
        if (!ref || !ref->gridUnitUnderThisPentominoUnit) continue;
        const GridUnit* cell = ref->gridUnitUnderThisPentominoUnit.get();
        const CellIndex at{cell->Row(), cell->Column()};
        if (gm->GetBoard().Free(at)) drop.arriving.push_back(at);
        gm->TakeDroppedSquare(at, ref->ToSquare());
        drop.targets.push_back(ref->gridUnitUnderThisPentominoUnit);
    }
    if (drop.targets.empty()) return;
    numberOfMinoHaveToSetInPlace = static_cast<int32_t>(drop.targets.size());
    numberOfPentominiUnitHasSetInPlace = 0;
    pendingDrops_.push_back(std::move(drop));
}

void DropLanding::OnAPentominoHasSetInPlace(GridUnit* gridUnit) {
    // The drop this square belongs to: the oldest pending one that sent a square to this cell
    // and has not seen it land yet.
    auto belongs = [gridUnit](const PendingDrop& d) {
        const auto sent = std::count_if(d.targets.begin(), d.targets.end(), [gridUnit](const Ref<GridUnit>& c) { return c.get() == gridUnit; });
        const auto seen = std::count_if(d.landed.begin(), d.landed.end(), [gridUnit](const Ref<GridUnit>& c) { return c.get() == gridUnit; });
        return sent > seen;
    };
    auto it = std::find_if(pendingDrops_.begin(), pendingDrops_.end(), belongs);
    if (!gridUnit || it == pendingDrops_.end()) return;
    it->landed.emplace_back(gridUnit);
    const CellIndex here{gridUnit->Row(), gridUnit->Column()};
    if (auto a = std::find(it->arriving.begin(), it->arriving.end(), here); a != it->arriving.end()) it->arriving.erase(a);
    numberOfPentominiUnitHasSetInPlace = static_cast<int32_t>(it->landed.size());
    if (it->landed.size() < it->targets.size()) return;
    landedDrops_.push_back(std::move(it->landed));
    pendingDrops_.erase(it);
    // A clear must not take a square still on its way: the checks wait for every square in
    // flight, then run in the order the drops landed.
    if (!pendingDrops_.empty()) return;
    std::vector<std::vector<Ref<GridUnit>>> landed = std::move(landedDrops_);
    landedDrops_.clear();
    for (std::vector<Ref<GridUnit>>& cells : landed) {
        numberOfMinoHaveToSetInPlace = static_cast<int32_t>(cells.size());
        gridUnitHasChanged = std::move(cells);
        // The controller may be gone (a scene torn down mid-drop): the drop is simply forgotten.
        if (GameManager* gm = Game()) gm->OnDropLanded(gridUnitHasChanged);
        numberOfPentominiUnitHasSetInPlace = 0;
        numberOfMinoHaveToSetInPlace = pendingDrops_.empty() ? 0 : static_cast<int32_t>(pendingDrops_.front().targets.size());
        gridUnitHasChanged.clear();
    }
}

}  // namespace tessera
