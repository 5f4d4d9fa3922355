// The end-of-game test (GameManager::CheckEndGame) as the game runs it after a refused drop: a
// real board of cells and squares, three five-square pieces in the bar. The crowded board leaves
// only scattered single cells free, so no piece fits and every cell, piece and turn is tried:
// the worst case. Reports nanoseconds per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/grid_unit.h"
#include "board/pentomino_infor.h"
#include "board/pentomino_unit.h"
#include "game/piece_supply.h"
#include "game/game_manager.h"
#include "game/holder_view.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "game/object_pool.h"
#include "play/clear_effects.h"
#include "play/pool_templates.h"

using namespace tessera;

namespace {

// Sets up a started game with three pieces in its bar, then times GameManager::CheckEndGame on it.
// World builds the pool, the game manager, the board and the pieces; a BenchHolder keeps the
// squares of one piece, and BenchBar hands the holders to the game through Wired<PieceSupply>.
// Each benchmark calls the check once before its timed loop, so a set-up that no longer gives the
// intended answer ends in an error and not in a misleading time.
class BenchHolder : public Component, public PentominoHolderView {
public:
    std::vector<Ref<PentominoUnit>> squares;
    // Stays 0 in this bench, so a piece is tried as its shape codes lay it out.
    int32_t rotation = 0;
    const std::vector<Ref<PentominoUnit>>& HolderSquares() const override { return squares; }
    int32_t HolderRotatePosition() const override { return rotation; }
};

// The bench's own pieces as the bar.
struct BenchBar : PieceSupply {
    std::vector<const PentominoHolderView*> pieces;
    // Appends to out and leaves what the caller already had there.
    void BarPieces(std::vector<const PentominoHolderView*>& out) const override {
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    int32_t BarSlotCount() const override { return 3; }
    void CheckBarFit() override {}
    void DestroyAllHolders() override {}
    std::optional<int32_t> RotateUsesLeft() const override { return std::nullopt; }
    void SetRotateUsesLeftFromSave(int32_t) override {}
    std::optional<Vec3> RotateButtonPosition() const override { return std::nullopt; }
};

struct World {
    std::unique_ptr<Engine> engine;
    BenchBar barSupply;
    GameManager* gm = nullptr;
    std::vector<const PentominoHolderView*> bar;

    // Clears the world and the clock before the new engine exists, so nothing from an earlier
    // World carries over into this one.
    World(GameMode mode, bool crowded) {
        Log::SetConsole(false);
        Engine::ResetWorld();
        Time::ResetForTests();
        engine = std::make_unique<Engine>(std::make_unique<ManualClock>(1.0 / 60.0));
        Object::Create("Pool")->AddComponent<ObjectPoolingManager>(DefaultObjectToPools());
        // Static, because Wired keeps the pointer after this constructor has returned.
        static ClearEffects clearEffects;
        Wired<GameEffects>::Set(&clearEffects);
        Object* anchor = Object::Create("GridPosition");
        gm = Object::Create("GameManager")->AddComponent<GameManager>();
        gm->SetGridPosition(anchor);
        gm->PrepareGameMode(mode);
        gm->StartGame();
        engine->Run(1);
        // Free only where (row + 2 column) % 5 == 0: two lone cells a row, no two touching.
        for (int32_t r = 0; r < 10; ++r) {
            for (int32_t c = 0; c < 10; ++c) {
                // Row 0 leaves columns 0 and 5 free, row 1 columns 2 and 7, row 2 columns 4 and 9:
                // 20 free cells and 80 filled. An uncrowded board skips every cell and stays
                // empty.
                if (!crowded || (r + 2 * c) % 5 == 0) continue;
                PentominoUnit* u = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
                PentoUnitData d;
                d.gridUnitData = {r, c};
                d.pentominoColor = pentominoColor::Color_2;
                u->LoadFromPentoUnitData(d);
            }
        }
        for (int32_t shape : {10, 15, 18}) {
            auto* h = Object::Create("Holder")->AddComponent<BenchHolder>();
            // The mode picks the shape table, so the same three numbers may give other squares in
            // the other mode. Each code packs a row and a column, unpacked below into the square's
            // index within its piece.
            for (int32_t code : PentominoInfor::GetShape(mode, shape)) {
                PentominoUnit* u = gm->GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
                u->GetObject()->SetParent(h->GetObject(), false);
                u->pentominoUnitIndex = {static_cast<float>(PentominoInfor::CodeRow(code)),
                                         static_cast<float>(PentominoInfor::CodeColumn(code))};
                h->squares.emplace_back(u);
            }
            bar.push_back(h);
        }
        barSupply.pieces = bar;
        // Wired before the extra frame, so the bar is already in place when that frame runs.
        Wired<PieceSupply>::Set(&barSupply);
        engine->Run(1);
    }
    ~World() {
        // barSupply is a member and dies right after this body, so its pointer is withdrawn first;
        // objects torn down by the reset then find no supply. The engine member is destroyed only
        // after the reset.
        Wired<PieceSupply>::Set(nullptr);
        Engine::ResetWorld();
    }
};

void BM_CheckEndGame_Match3_Crowded(benchmark::State& state) {
    World world(GameMode::Match3, true);
    // After SkipWithError the timed loop below runs no iterations.
    if (!world.gm->CheckEndGame()) state.SkipWithError("a piece fits the crowded board");
    for (auto _ : state) benchmark::DoNotOptimize(world.gm->CheckEndGame());
}
BENCHMARK(BM_CheckEndGame_Match3_Crowded)->Unit(benchmark::kNanosecond);

void BM_CheckEndGame_MatchLine_Crowded(benchmark::State& state) {
    World world(GameMode::MatchLine, true);
    if (!world.gm->CheckEndGame()) state.SkipWithError("a piece fits the crowded board");
    for (auto _ : state) benchmark::DoNotOptimize(world.gm->CheckEndGame());
}
BENCHMARK(BM_CheckEndGame_MatchLine_Crowded)->Unit(benchmark::kNanosecond);

// The usual case: the first piece fits at once on a board with room.
void BM_CheckEndGame_Match3_Empty(benchmark::State& state) {
    World world(GameMode::Match3, false);
    // The reverse of the crowded check: true here would mean that no piece fits.
    if (world.gm->CheckEndGame()) state.SkipWithError("nothing fits an empty board");
    for (auto _ : state) benchmark::DoNotOptimize(world.gm->CheckEndGame());
}
BENCHMARK(BM_CheckEndGame_Match3_Empty)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
