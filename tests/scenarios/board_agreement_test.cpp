// The game's three views of one drop agree, through real drags on the game scene: the fit test
// says a piece fits where a drop is taken, and what the board marks while a piece is dragged is
// exactly what the clear after its drop takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/pentomino_holder_events.h"
#include "board/pentomino_infor.h"
#include "game/power_up_events.h"
#include "scenarios/game_scenario_fixture.h"
#include "shell/dialog_manager.h"

namespace tessera {
namespace {

using testing::BoardArgs;
using testing::HookedScenarioTest;

using CellSet = std::set<std::pair<int32_t, int32_t>>;

class BoardAgreementTest : public HookedScenarioTest {
protected:
    // Per cell: the square on it and its health.
    struct Snapshot {
        std::vector<std::vector<std::pair<const PentominoUnit*, int32_t>>> cells;
    };
    Snapshot Take() const {
        Snapshot s;
        for (const auto& row : Game()->gridUnitList()) {
            s.cells.emplace_back();
            for (const Ref<GridUnit>& cell : row) {
                const PentominoUnit* u = cell ? cell->Occupant() : nullptr;
                s.cells.back().emplace_back(u, u ? u->GetHealthCount() : 0);
            }
        }
        return s;
    }
    // Cells the clear took: their square left, or lost health.
    static CellSet Taken(const Snapshot& before, const Snapshot& after, const CellSet& dropped) {
        CellSet taken;
        for (int32_t r = 0; r < 10; ++r) {
            for (int32_t c = 0; c < 10; ++c) {
                const auto& [was, health] = before.cells[r][c];
                const auto& [now, left] = after.cells[r][c];
                if (!was && !dropped.count({r, c})) continue;
                if (!now || (was && now == was && left < health)) taken.insert({r, c});
            }
        }
        return taken;
    }

    // Drags slot `slot` so that its first square lands on `first`; returns what the board showed
    // at the release and whether the drop was taken.
    std::pair<CellSet, bool> Drop(int32_t slot, CellIndex first) {
        // A dialog over the game (a power-up unlocked by the score) closes as a player would.
        while (DialogManager::Instance() && DialogManager::Instance()->DialogCount() > 0) RunScript("key back\nframes 2\n");
        CellSet marked;
        Subscription sub = PentominoHolder::PentominoHolderDroped.Subscribe([&](Object* o) {
            for (const Ref<GridUnit>& cell : o->GetComponent<PentominoHolder>()->finalListToHighLight) {
                if (cell) marked.insert({cell->Row(), cell->Column()});
            }
        });
        const int32_t checks = Game()->ClearCheckCount();
        RunScript("drag slot " + std::to_string(slot) + " to cell " + std::to_string(first.row) + " " +
                  std::to_string(first.col) + "\nwait 0.3\n");
        return {marked, Game()->ClearCheckCount() == checks + 1};
    }
};

// Random boards, shapes, turns and places in both modes, tough squares among them.
TEST_F(BoardAgreementTest, ThePreviewIsWhatTheClearTakesAndAPieceFitsWhereItDrops) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> u(0, 1);
    int taken = 0, refused = 0, clears = 0;
    for (const char* mode : {"MatchLine", "Match3"}) {
        SCOPED_TRACE(mode);
        for (int trial = 0; trial < 300; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            if (trial == 0) {
                RestartApp();
                RunScript(std::string("mode ") + mode + "\nwait 3\n");
            }
            const GameMode gameMode = Game()->CurrGameMode();
            const int32_t shapes = static_cast<int32_t>(PentominoInfor::ShapeTable(gameMode).size());
            const float density = 0.2f + 0.6f * u(rng);
            const int colours = gameMode == GameMode::Match3 ? 3 : 6;
            RunScript(BoardArgs([&](int, int) {
                return u(rng) < density ? static_cast<char>('1' + std::uniform_int_distribution<int>(0, colours - 1)(rng))
                                        : '.';
            }));
            for (const auto& row : Game()->gridUnitList()) {
                for (const Ref<GridUnit>& cell : row) {
                    if (PentominoUnit* unit = cell->Occupant(); unit && u(rng) < 0.1f) {
                        unit->SetHealthCount(2 + std::uniform_int_distribution<int>(0, 1)(rng));
                    }
                }
            }
            const int32_t shape = std::uniform_int_distribution<int32_t>(0, shapes - 1)(rng);
            const int32_t turn = std::uniform_int_distribution<int32_t>(0, 3)(rng);
            // Match3 pieces get a colour per square, drawn by the holder. A single square stays in
            // the second slot, so that the bar does not refill under the next deal.
            RunScript("deal " + std::to_string(shape) + ":" + std::to_string(turn) +
                      (gameMode == GameMode::MatchLine ? ":" + std::to_string(1 + trial % 6) : std::string()) +
                      " 0:0:1\n");
            PentominoHolder* holder = HolderInSlot(0);
            ASSERT_NE(holder, nullptr);
            const std::optional<Piece> piece = PieceOf(holder->pentominoUnitList);
            ASSERT_TRUE(piece.has_value());
            const tessera::Board board = Game()->GetBoard();

            // Half of the drops where the board says the piece fits, half anywhere.
            std::vector<CellIndex> fitting;
            for (int32_t r = -4; r < 14; ++r) {
                for (int32_t c = -4; c < 14; ++c) {
                    if (board.Fits(*piece, turn, {r, c})) fitting.push_back({r, c});
                }
            }
            EXPECT_EQ(board.FitsAnywhere(*piece, turn), !fitting.empty());
            EXPECT_EQ(Game()->CheckEndGame(),
                      !board.FitsAnywhereInMode(*piece, gameMode, turn) && !board.FitsAnywhere(PieceFromCodes(std::vector<int32_t>{1}), 0));
            EXPECT_EQ(holder->CanPlacePentomino(), board.FitsAnywhereInMode(*piece, gameMode, turn));
            CellIndex origin{std::uniform_int_distribution<int32_t>(-2, 11)(rng), std::uniform_int_distribution<int32_t>(-2, 11)(rng)};
            if (!fitting.empty() && u(rng) < 0.5f) {
                origin = fitting[std::uniform_int_distribution<size_t>(0, fitting.size() - 1)(rng)];
            }
            const std::vector<CellIndex> cells = tessera::Board::CellsAt(std::vector<CellIndex>{(*piece)[0].pattern}, turn, origin);
            if (!board.OnBoard(cells[0])) continue;  // the drag needs its first square over the board

            const Snapshot before = Take();
            const auto [marked, dropped] = Drop(0, cells[0]);
            EXPECT_EQ(dropped, board.Fits(*piece, turn, origin)) << "origin " << origin.row << ", " << origin.col;
            if (!dropped) {
                ++refused;
                EXPECT_TRUE(marked.empty()) << "nothing is marked where the piece cannot drop";
                continue;
            }
            ++taken;
            CellSet landed;
            for (const CellIndex& c : tessera::Board::CellsAt(
                     [&] {
                         std::vector<CellIndex> p;
                         for (const PieceSquare& s : *piece) p.push_back(s.pattern);
                         return p;
                     }(),
                     turn, origin)) {
                landed.insert({c.row, c.col});
            }
            const CellSet clearedCells = Taken(before, Take(), landed);
            clears += !clearedCells.empty();
            EXPECT_EQ(marked, clearedCells);
        }
    }
    // The walk must have seen both answers and real clears.
    EXPECT_GT(taken, 150);
    EXPECT_GT(refused, 150);
    EXPECT_GT(clears, 40);
}

// The board as the cells and their squares show it (a cell's recorded colour is the model's mark).
tessera::Board Shown(const GameManager& gm) {
    tessera::Board shown(gm.NumberOfRows(), gm.NumberOfColumns());
    for (int32_t r = 0; r < shown.Rows(); ++r) {
        for (int32_t c = 0; c < shown.Cols(); ++c) {
            const GridUnit* cell = gm.GetGridUnit(r, c);
            if (!cell) continue;
            shown.SetMark({r, c}, cell->RecordedColour());
            if (const PentominoUnit* u = cell->Occupant()) shown.SetSquare({r, c}, u->ToSquare());
        }
    }
    return shown;
}

std::optional<Square> SquareOf(const tessera::Board& b, CellIndex c) {
    const Square* s = b.SquareAt(c);
    return s ? std::optional<Square>(*s) : std::nullopt;
}

// A random game on both modes: random boards, tough squares and coins given to resting squares,
// pieces and power-ups dropped where they fit and anywhere. The moment a drop is taken its
// cells are the model's; once it has landed and cleared, the model and what the cells show are
// the same board, square for square.
TEST_F(BoardAgreementTest, RandomPlayKeepsTheModelAndWhatTheCellsShowAlike) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> u(0, 1);
    int taken = 0, powerUps = 0, clears = 0;
    for (const char* mode : {"MatchLine", "Match3"}) {
        SCOPED_TRACE(mode);
        RestartApp();
        RunScript(std::string("mode ") + mode + "\nwait 3\n");
        const GameMode gameMode = Game()->CurrGameMode();
        const int32_t shapes = static_cast<int32_t>(PentominoInfor::ShapeTable(gameMode).size());
        const int colours = gameMode == GameMode::Match3 ? 3 : 6;
        for (int drop = 0; drop < 150; ++drop) {
            SCOPED_TRACE("drop " + std::to_string(drop));
            if (Game()->GetGameState() != GameState::Playing) RunScript(std::string("mode ") + mode + "\nwait 3\n");
            ASSERT_EQ(Game()->GetGameState(), GameState::Playing);
            if (drop % 25 == 0) {
                const float density = 0.2f + 0.4f * u(rng);
                RunScript(BoardArgs([&](int, int) {
                    return u(rng) < density
                               ? static_cast<char>('1' + std::uniform_int_distribution<int>(0, colours - 1)(rng))
                               : '.';
                }));
            }
            for (const auto& row : Game()->gridUnitList()) {
                for (const Ref<GridUnit>& cell : row) {
                    PentominoUnit* unit = cell ? cell->Occupant() : nullptr;
                    if (!unit) continue;
                    if (u(rng) < 0.03f) unit->SetHealthCount(2 + std::uniform_int_distribution<int>(0, 1)(rng));
                    if (u(rng) < 0.02f) unit->SetCOLLECTABLE(COLLECTABLE::COIN);
                }
            }
            const tessera::Board model = Game()->GetBoard();
            std::optional<testing::SelectionStandIn> selection;
            PentominoHolder* holder = nullptr;
            int32_t turn = 0;
            if (drop % 10 == 9) {
                const PowerUpType type = u(rng) < 0.5f ? PowerUpType::ROCKET : PowerUpType::BOMB;
                selection.emplace();
                selection->selected = PowerUp{0, type, 0, 0};
                holder = SelectPowerUp(type);
                ++powerUps;
            } else {
                const int32_t shape = std::uniform_int_distribution<int32_t>(0, shapes - 1)(rng);
                turn = std::uniform_int_distribution<int32_t>(0, 3)(rng);
                RunScript("deal " + std::to_string(shape) + ":" + std::to_string(turn) +
                          (gameMode == GameMode::MatchLine ? ":" + std::to_string(1 + drop % 6) : std::string()) +
                          " 0:0:1\n");
                holder = HolderInSlot(0);
            }
            ASSERT_NE(holder, nullptr);
            const std::optional<Piece> piece = PieceOf(holder->pentominoUnitList);
            ASSERT_TRUE(piece.has_value());
            std::vector<CellIndex> pattern;
            for (const PieceSquare& sq : *piece) pattern.push_back(sq.pattern);
            const std::vector<CellIndex> fitting = model.FittingOrigins(pattern, turn);
            CellIndex origin{std::uniform_int_distribution<int32_t>(0, 9)(rng), std::uniform_int_distribution<int32_t>(0, 9)(rng)};
            if (!fitting.empty() && (selection || u(rng) < 0.7f)) {
                origin = fitting[std::uniform_int_distribution<size_t>(0, fitting.size() - 1)(rng)];
            }
            if (selection) origin = {std::uniform_int_distribution<int32_t>(0, 9)(rng), std::uniform_int_distribution<int32_t>(0, 9)(rng)};
            const CellIndex first = tessera::Board::CellsAt(std::vector<CellIndex>{pattern[0]}, turn, origin)[0];
            if (!model.OnBoard(first)) continue;

            // The moment the drop is taken: every cell it goes to is taken on the model, before
            // any of its squares has arrived.
            int accepted = 0;
            Subscription onTaken = PentominoHolderEvents::pentominoSnapToGrid.Subscribe([&](Object* o) {
                auto* h = o ? o->GetComponent<PentominoHolder>() : nullptr;
                if (!h) return;
                ++accepted;
                for (const Ref<PentominoUnit>& sq : h->pentominoUnitList) {
                    const GridUnit* cell = sq ? sq->gridUnitUnderThisPentominoUnit.get() : nullptr;
                    ASSERT_NE(cell, nullptr);
                    EXPECT_NE(Game()->GetBoard().SquareAt({cell->Row(), cell->Column()}), nullptr);
                    EXPECT_TRUE(Game()->CellTaken(cell));
                }
            });
            const int32_t clearsBefore = Game()->NumOfpentominoClearTriggerCount();
            Drop(holder->slotIndex, first);
            onTaken.Unsubscribe();
            taken += accepted;
            clears += Game()->NumOfpentominoClearTriggerCount() > clearsBefore;
            selection.reset();
            if (Game()->GetGameState() == GameState::none || Game()->gridUnitList().empty()) continue;

            const tessera::Board& now = Game()->GetBoard();
            const tessera::Board shown = Shown(*Game());
            if (now.Rows() == 0) continue;  // the game ended and its board was cleared
            for (int32_t r = 0; r < shown.Rows(); ++r) {
                for (int32_t c = 0; c < shown.Cols(); ++c) {
                    EXPECT_EQ(SquareOf(now, {r, c}), SquareOf(shown, {r, c})) << r << ", " << c;
                    EXPECT_EQ(now.At({r, c}).mark, shown.At({r, c}).mark) << r << ", " << c;
                }
            }
            EXPECT_EQ(Game()->IsGridEmpty(), shown.Empty());
        }
    }
    // The walk must have taken drops of both kinds and seen clears.
    EXPECT_GT(taken, 150);
    EXPECT_GT(powerUps, 20);
    EXPECT_GT(clears, 40);
}

// A power-up that lands on a free cell is a square of the board like any other: the mode's rule
// runs with it, and the board marks what that rule adds to its area.
TEST_F(BoardAgreementTest, APowerUpsPreviewShowsWhatTheModeRuleAddsToItsArea) {
    struct Case {
        const char* mode;
        PowerUpType type;
        std::function<char(int, int)> board;
        CellIndex at;
        size_t cleared;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"MatchLine", PowerUpType::BOMB, [](int r, int c) { return r == 4 && c != 4 ? '1' : '.'; }, {4, 4}, 10,
         "the bomb fills row 4: its area and the whole row"},
        {"Match3", PowerUpType::ROCKET,
         [](int r, int c) { return (r == 4 && c == 5) || (r == 3 && c == 5) ? '2' : (r == 0 && c == 0 ? '3' : '.'); },
         {4, 4}, 3, "the rocket's colour joins two 2s, one of them outside its row and column"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        RestartApp();
        testing::SelectionStandIn selection;
        std::optional<PowerUp>& selected = selection.selected;
        selected = PowerUp{0, k.type, 0, 0};
        RunScript(std::string("mode ") + k.mode + "\nwait 3\n" + BoardArgs(k.board));
        PentominoHolder* powerUp = SelectPowerUp(k.type);
        ASSERT_NE(powerUp, nullptr);
        powerUp->pentominoUnitList[0]->PentominoUnitColor = pentominoColor::Color_2;
        const Snapshot before = Take();
        const auto [marked, dropped] = Drop(powerUp->slotIndex, k.at);
        ASSERT_TRUE(dropped);
        const CellSet clearedCells = Taken(before, Take(), CellSet{{k.at.row, k.at.col}});
        EXPECT_EQ(clearedCells.size(), k.cleared);
        EXPECT_EQ(marked, clearedCells);
        selected.reset();
    }
}

}  // namespace
}  // namespace tessera
