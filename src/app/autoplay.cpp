#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/scenario.h"
#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/clear_preview.h"
#include "game/game_hooks.h"
#include "game/game_manager.h"
#include "game/placement_rules.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/time.h"
#include "shell/dialog_manager.h"
#include "play/score_manager.h"
#include "supply/pentomino_bar.h"
#include "supply/pentomino_holder.h"

namespace tessera {
namespace {

using json = nlohmann::ordered_json;

// Frames a single command may take before the bot gives up on it (a drag takes well under one
// second of game time).
constexpr int kCommandFrames = 60 * 20;
// After a game-over the board is cleared 0.78 s later; a little more lets the last points land.
constexpr double kAfterGameOverSeconds = 1.2;
constexpr int kMaxTapsWithoutMove = 8;

// Runs a few scenario lines on their own driver until they finish.
bool RunCommands(Host& host, const std::string& text) {
    auto* driver = Object::Create("AutoplayDriver")->AddComponent<ScenarioDriver>();
    driver->quitAtEnd = false;
    driver->LoadText(text);
    Ref<ScenarioDriver> ref = driver;
    for (int i = 0; i < kCommandFrames && ref && !ref->Finished(); ++i) host.Step();
    const bool ok = ref && ref->Finished() && ref->Errors() == 0;
    if (ref) Object::Destroy(ref->GetObject());
    host.Step();  // the driver goes at the end of this frame
    return ok;
}

struct Piece {
    int32_t slot = 0;
    std::vector<CellIndex> offsets;  // from the first square, in cells
    std::vector<int32_t> colors;
};

struct Move {
    int32_t slot = -1;
    CellIndex at;
    double value = -1e18;
};

// The piece as it lies now: where each square lands relative to the first one.
bool ReadPiece(const PentominoHolder& holder, float spacing, Piece& out) {
    out = Piece{};
    out.slot = holder.slotIndex;
    const auto& squares = holder.pentominoUnitList;
    if (squares.empty() || !squares[0]) return false;
    const Vec3 first = squares[0]->GetObject()->LocalPosition();
    const float turn = holder.GetObject()->Rotation();
    for (const Ref<PentominoUnit>& ref : squares) {
        if (!ref) return false;
        const Vec3 d = RotateZ(ref->GetObject()->LocalPosition() - first, turn);
        out.offsets.push_back({static_cast<int32_t>(std::lround(-d.y / spacing)),
                               static_cast<int32_t>(std::lround(d.x / spacing))});
        out.colors.push_back(static_cast<int32_t>(ref->PentominoUnitColor));
    }
    return true;
}

// How tidy a board is: shut-in free cells cost most, squares high up a little.
double Tidiness(const BoardPicture& board) {
    double cost = 0;
    for (int32_t r = 0; r < board.Rows(); ++r) {
        for (int32_t c = 0; c < board.Cols(); ++c) {
            if (board.Occupied(r, c)) {
                cost += 0.05 * static_cast<double>(board.Rows() - 1 - r);
            } else if (board.Occupied(r - 1, c) && board.Occupied(r + 1, c) && board.Occupied(r, c - 1) &&
                       board.Occupied(r, c + 1)) {
                cost += 40;
            }
        }
    }
    return -cost;
}

Move BestMove(const GameManager& gm, const std::vector<Piece>& pieces) {
    const BoardPicture board = gm.GetBoardPicture();
    ColorPicture colors(board.Rows(), board.Cols());
    for (int32_t r = 0; r < board.Rows(); ++r) {
        for (int32_t c = 0; c < board.Cols(); ++c) {
            const GridUnit* cell = gm.GetGridUnit(r, c);
            const PentominoUnit* unit = cell ? cell->pentominoUnitAtThisPosition.get() : nullptr;
            if (unit) colors.Set(r, c, static_cast<int32_t>(unit->PentominoUnitColor));
        }
    }
    Move best;
    std::vector<CellIndex> cells;
    for (const Piece& piece : pieces) {
        for (int32_t r = 0; r < board.Rows(); ++r) {
            for (int32_t c = 0; c < board.Cols(); ++c) {
                cells.clear();
                bool fits = true;
                for (const CellIndex& o : piece.offsets) {
                    const CellIndex at{r + o.row, c + o.col};
                    if (board.Occupied(at.row, at.col)) {
                        fits = false;
                        break;
                    }
                    cells.push_back(at);
                }
                if (!fits) continue;
                BoardPicture after = board;
                ColorPicture afterColors = colors;
                for (size_t i = 0; i < cells.size(); ++i) {
                    after.SetOccupied(cells[i].row, cells[i].col);
                    afterColors.Set(cells[i].row, cells[i].col, piece.colors[i]);
                }
                const std::vector<CellIndex> cleared =
                    gm.CurrGameMode == GameMode::MatchLine
                        ? PreviewFullLines(after, cells)
                        : PreviewColorGroups(afterColors, cells, gm.numberOfpolyominoUnitStandNextToEachOthers);
                for (const CellIndex& x : cleared) after.SetOccupied(x.row, x.col, false);
                const double value = 1000.0 * static_cast<double>(cleared.size()) + Tidiness(after);
                if (value > best.value) best = {piece.slot, {r, c}, value};
            }
        }
    }
    return best;
}

// Pieces that can be dragged now: in the bar, not turning, not on their way back.
bool ReadBar(std::vector<Piece>& out, float spacing) {
    out.clear();
    pentominoBar* bar = pentominoBar::Instance();
    if (!bar || bar->IsFilling()) return false;
    for (PentominoHolder* h : bar->Holders()) {
        if (h->isRotating || h->beingDrag) return false;
        Piece p;
        if (ReadPiece(*h, spacing, p)) out.push_back(std::move(p));
    }
    return !out.empty();
}

// Between two moves of a churning bot: the app's life and the economy's traffic, each now and
// then. Goes through the same entries the screens and dialogs use.
void Churn(Host& host, std::mt19937& rng) {
    auto chance = [&rng](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(rng) == 1; };
    auto amount = [&rng](int most) { return std::uniform_int_distribution<int>(1, most)(rng); };
    GameHooks& hooks = GameHooks::Get();
    if (chance(5)) RunCommands(host, "app background\nframes 2\napp foreground\nframes 1\n");
    if (chance(4) && hooks.addCoins) hooks.addCoins(amount(40), "autoplay");
    if (chance(4) && hooks.removeCoins && hooks.coins) {
        const int64_t coins = hooks.coins();
        if (coins > 0) hooks.removeCoins(std::min<int64_t>(coins, amount(30)), "autoplay");
    }
    static const RewardType kUses[] = {RewardType::ROCKET, RewardType::BOMB, RewardType::REFRESH};
    const RewardType type = kUses[std::uniform_int_distribution<int>(0, 2)(rng)];
    if (chance(6) && hooks.grantReward) hooks.grantReward("daily_reward", 1, Reward(type, amount(2)));
    if (chance(6) && hooks.inventoryUsesLeft && hooks.removeInventoryUse) {
        const std::string key = EnumName(type);
        if (hooks.inventoryUsesLeft(key) > 0) hooks.removeInventoryUse(key, 1);
    }
}

}  // namespace

int RunAutoplay(Host& host, const AutoplayOptions& options, std::ostream& out) {
    if (!GameManager::Instance()) {
        TLOG_ERROR("autoplay: the scene has no game");
        return 2;
    }
    const std::string modeName = EnumName(options.mode);
    const auto wallStart = std::chrono::steady_clock::now();
    const int64_t firstFrame = Time::frameCount();
    int64_t scoreSum = 0;
    int32_t bestScore = 0;
    for (int g = 0; g < options.games; ++g) {
        const uint64_t seed = options.seed + static_cast<uint64_t>(g);
        Random::Seed(seed);
        const int64_t startFrame = Time::frameCount();
        const double startTime = Time::time();
        int moves = 0, taps = 0, stuck = 0;
        bool botEnded = false;
        std::mt19937 churnRng(static_cast<uint32_t>(seed * 2654435761u + 97u));
        if (!RunCommands(host, "mode " + modeName + "\n")) TLOG_ERROR("autoplay: game " << g << " did not start");
        std::vector<Piece> pieces;
        while (true) {
            GameManager* gm = GameManager::Instance();
            if (!gm) break;
            const GameState state = gm->GetGameState();
            if (state == GameState::GameOver || state == GameState::none) break;
            if (moves >= options.maxMoves || Time::time() - startTime > options.maxGameSeconds) {
                botEnded = true;
                break;
            }
            // A dialog over the game (an unlocked power-up, say): close it as a player would.
            if (state == GameState::Playing && DialogManager::Instance() && DialogManager::Instance()->DialogCount() > 0) {
                RunCommands(host, "key back\nframes 2\n");
                continue;
            }
            if (state != GameState::Playing || !ReadBar(pieces, gm->spacing)) {
                host.Step();
                continue;
            }
            const Move move = BestMove(*gm, pieces);
            if (move.slot >= 0) {
                RunCommands(host, "drag slot " + std::to_string(move.slot) + " to cell " + std::to_string(move.at.row) +
                                      " " + std::to_string(move.at.col) + "\nwait 0.15\n");
                ++moves;
                taps = 0;
                stuck = 0;
                if (options.churn) Churn(host, churnRng);
            } else if (gm->CurrGameMode == GameMode::Match3 && taps < kMaxTapsWithoutMove) {
                // Only a turned piece may fit: turn one and look again.
                RunCommands(host, "tap slot " + std::to_string(pieces[static_cast<size_t>(taps) % pieces.size()].slot) +
                                      "\nwait 0.3\n");
                ++taps;
            } else {
                // Nothing fits: a drop the game refuses lets it find the end of moves itself.
                RunCommands(host, "drag slot " + std::to_string(pieces[0].slot) + " to cell 0 0\nwait 1\n");
                if (++stuck > 20) {
                    botEnded = true;
                    break;
                }
            }
        }
        host.RunFrames(static_cast<int>(kAfterGameOverSeconds * 60.0));
        ScoreManager* score = ScoreManager::Instance();
        GameManager* gm = GameManager::Instance();
        const int32_t points = score ? score->Score : 0;
        scoreSum += points;
        bestScore = std::max(bestScore, points);
        json line = {{"game", g},
                     {"mode", modeName},
                     {"seed", seed},
                     {"score", points},
                     {"moves", moves},
                     {"clears", gm ? gm->NumOfpentominoClearTriggerCount : 0},
                     {"frames", Time::frameCount() - startFrame},
                     {"gameTime", std::round((Time::time() - startTime) * 1000.0) / 1000.0}};
        if (botEnded) line["endedByBot"] = true;
        out << line.dump() << std::endl;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int64_t frames = Time::frameCount() - firstFrame;
    json summary = {{"summary", true},
                    {"games", options.games},
                    {"mode", modeName},
                    {"seed", options.seed},
                    {"meanScore", options.games > 0 ? static_cast<double>(scoreSum) / options.games : 0.0},
                    {"bestScore", bestScore},
                    {"frames", frames},
                    {"wallSeconds", std::round(wall * 1000.0) / 1000.0},
                    {"framesPerSecond", wall > 0 ? std::round(static_cast<double>(frames) / wall) : 0.0}};
    out << summary.dump() << std::endl;
    return 0;
}

}  // namespace tessera
