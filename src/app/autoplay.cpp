#include "app/autoplay.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/scenario.h"
#include "board/board.h"
#include "board/pentomino_unit.h"
#include "economy/reward_granting.h"
#include "game/wallet.h"
#include "game/game_manager.h"
#include "game/tutorial_progress.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/services/services.h"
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

struct BarPiece {
    int32_t slot = 0;
    int32_t turn = 0;
    Piece piece;
};

struct Move {
    int32_t slot = -1;
    CellIndex at;  // where the first square goes
    double value = -1e18;
};

// How tidy a board is: shut-in free cells cost most, squares high up a little. A row at a time
// on the board's free bits (it runs for every place the bot weighs).
double Tidiness(const Board& board) {
    const int32_t rows = board.Rows(), cols = board.Cols();
    if (cols == 0) return 0;
    const uint64_t all = (uint64_t{1} << cols) - 1;
    double cost = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const uint64_t free = board.FreeBits(r);
        const uint64_t taken = ~free & all;
        // Off the board counts as taken.
        const uint64_t above = r > 0 ? ~board.FreeBits(r - 1) & all : all;
        const uint64_t below = r + 1 < rows ? ~board.FreeBits(r + 1) & all : all;
        const uint64_t left = (taken << 1) | 1u;
        const uint64_t right = (taken >> 1) | (uint64_t{1} << (cols - 1));
        const uint64_t shutIn = free & above & below & left & right & all;
        cost += 0.05 * static_cast<double>(rows - 1 - r) * std::popcount(taken) + 40.0 * std::popcount(shutIn);
    }
    return -cost;
}

// Every place each piece fits, with the turn it has: the most squares cleared, then the tidiest
// board left behind.
Move BestMove(const GameManager& gm, const std::vector<BarPiece>& pieces) {
    const Board board = gm.GetBoard();
    Move best;
    Board after = board;  // reused: a copy into it keeps its storage
    std::vector<CellIndex> pattern;
    for (const BarPiece& p : pieces) {
        pattern.clear();
        for (const PieceSquare& s : p.piece) pattern.push_back(s.pattern);
        for (const CellIndex& origin : board.FittingOrigins(pattern, p.turn)) {
            after = board;
            const std::vector<CellIndex> cells = after.Place(p.piece, p.turn, origin);
            const std::vector<CellIndex> cleared =
                after.Clears(gm.CurrGameMode(), cells, gm.Tuning().numberOfpolyominoUnitStandNextToEachOthers);
            after.Remove(cleared);
            const double value = 1000.0 * static_cast<double>(cleared.size()) + Tidiness(after);
            if (value > best.value) best = {p.slot, cells.front(), value};
        }
    }
    return best;
}

// Pieces that can be dragged now: in the bar, not turning, not on their way back.
bool ReadBar(std::vector<BarPiece>& out) {
    out.clear();
    pentominoBar* bar = pentominoBar::Instance();
    if (!bar || bar->IsFilling()) return false;
    for (PentominoHolder* h : bar->Holders()) {
        if (h->isRotating || h->beingDrag) return false;
        if (std::optional<Piece> piece = PieceOf(h->pentominoUnitList)) {
            out.push_back({h->slotIndex, h->rotatePosition, std::move(*piece)});
        }
    }
    return !out.empty();
}

// Between two moves of a churning bot: the app's life and the economy's traffic, each now and
// then. Goes through the same entries the screens and dialogs use.
void Churn(Host& host, std::mt19937& rng) {
    auto chance = [&rng](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(rng) == 1; };
    auto amount = [&rng](int most) { return std::uniform_int_distribution<int>(1, most)(rng); };
    Wallet& wallet = Wired<Wallet>::Get();
    if (chance(5)) RunCommands(host, "app background\nframes 2\napp foreground\nframes 1\n");
    if (chance(4)) wallet.AddCoins(amount(40), "autoplay");
    if (chance(4)) {
        const int64_t coins = wallet.Coins();
        if (coins > 0) wallet.RemoveCoins(std::min<int64_t>(coins, amount(30)), "autoplay");
    }
    static const RewardType kUses[] = {RewardType::ROCKET, RewardType::BOMB, RewardType::REFRESH};
    const RewardType type = kUses[std::uniform_int_distribution<int>(0, 2)(rng)];
    if (chance(6)) RewardUserFromReward("daily_reward", 1, Reward(type, amount(2)));
    if (chance(6)) {
        const std::string key = EnumName(type);
        if (wallet.InventoryUsesLeft(key) > 0) wallet.RemoveInventoryUse(key, 1);
    }
}

}  // namespace

int RunAutoplay(Host& host, const AutoplayOptions& options, std::ostream& out) {
    if (!GameManager::Instance()) {
        TLOG_ERROR("autoplay: the scene has no game");
        return 2;
    }
    const std::string modeName = EnumName(options.mode);
    // The bot plays real games only: the tutorials count as done, so its figures compare with
    // those of any earlier run.
    TutorialProgress::Get().SkipAll();
    const auto wallStart = std::chrono::steady_clock::now();
    const int64_t firstFrame = Time::frameCount();
    int64_t scoreSum = 0;
    int32_t bestScore = 0;
    for (int g = 0; g < options.games && !Engine::QuitRequested(); ++g) {
        const uint64_t seed = options.seed + static_cast<uint64_t>(g);
        Random::Seed(seed);
        const int64_t startFrame = Time::frameCount();
        const double startTime = Time::time();
        int moves = 0, taps = 0, stuck = 0;
        bool botEnded = false;
        std::mt19937 churnRng(static_cast<uint32_t>(seed * 2654435761u + 97u));
        if (!RunCommands(host, "mode " + modeName + "\n")) TLOG_ERROR("autoplay: game " << g << " did not start");
        std::vector<BarPiece> pieces;
        while (true) {
            GameManager* gm = GameManager::Instance();
            if (!gm || Engine::QuitRequested()) break;
            const GameState state = gm->GetGameState();
            if (state == GameState::GameOver || state == GameState::none) break;
            // The break before a game plays a video; the game starts once it is closed. The bot
            // watches it to its end, as a player who wants the break's reward.
            if (Services::Ads().IsShowing()) {
                RunCommands(host, "ad watch\n");
                continue;
            }
            if (moves >= options.maxMoves || Time::time() - startTime > options.maxGameSeconds) {
                botEnded = true;
                break;
            }
            // A dialog over the game (an unlocked power-up, say): close it as a player would.
            if (state == GameState::Playing && DialogManager::Instance() && DialogManager::Instance()->DialogCount() > 0) {
                RunCommands(host, "key back\nframes 2\n");
                continue;
            }
            if (state != GameState::Playing || !ReadBar(pieces)) {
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
            } else if (gm->CurrGameMode() == GameMode::Match3 && taps < kMaxTapsWithoutMove) {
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
                     {"clears", gm ? gm->NumOfpentominoClearTriggerCount() : 0},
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
