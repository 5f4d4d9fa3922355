// GameManager: the saved game in progress (store on pause or background, restore at the start of
// the next game of the mode, delete when the game can no longer go on).
#include <algorithm>
#include <limits>
#include <string>

#include "board/grid_unit.h"
#include "board/pentomino_unit.h"
#include "game/analytics.h"
#include "game/game_manager.h"
#include "game/piece_supply.h"
#include "game/save_game_play_state.h"
#include "game/score_keeper.h"
#include "platform/json_util.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"

namespace tessera {
namespace {

bool IsStoredColour(pentominoColor c) {
    const int32_t v = static_cast<int32_t>(c);
    return v >= 1 && v <= 6;
}

void AddRestoredScore(int32_t amount) {
    if (amount <= 0) return;
    Wired<ScoreKeeper>::Get().AddRestoredScore(amount);
}

}  // namespace

// The restore after the record has been read (placing, score, counters, rotations, analytics,
// then the record goes).
void ApplySavedGame(GameManager& gm, GameMode mode, const SaveGamePlayState& record) {
    LoadFromSaveStateCoroutinue(gm, record.pentoUnitDatas);
    // The best is stored as it rises, so a saved game that set a new best finds it equal to its
    // own score: its celebration (and reward) already happened, or it was the mode's first game,
    // which earns none. Either way it must not come again.
    const int32_t storedBest = Wired<ScoreKeeper>::Get().HighScore();
    if (storedBest > 0 && storedBest <= record.Score) gm.newHighScoreReached_ = true;
    AddRestoredScore(record.Score);
    gm.numOfpentominoClearTriggerCount_ = record.NumOfpentominoClearTriggerCount > 0 ? record.NumOfpentominoClearTriggerCount : 0;
    gm.coinsCollected_ = record.CoinsCollected > 0 ? record.CoinsCollected : 0;
    if (mode == GameMode::MatchLine && record.RotateUsesLeft >= 0) {
        Wired<PieceSupply>::Get().SetRotateUsesLeftFromSave(record.RotateUsesLeft);
    }
    TLOG_DEBUG("Data loaded successfully");
    Analytics::Get().LogEvent(EVT_NAME::game_loaded_fromsave, {{EVT_PARAM_NAME::game_mode, EnumName(mode)}});
    // Kept until this game is saved again, restarted or over: an app killed now finds it again.
    TLOG_INFO("saved game: " << EnumName(mode) << " restored; its record stays until the game is saved again or ends");
    gm.restoredFromRecord_ = mode;
}

// ---- the record ----------------------------------------------------------------------------

void to_json(nlohmann::json& j, const SaveGamePlayState& s) {
    j = nlohmann::json{{"pentoUnitDatas", s.pentoUnitDatas},
                       {"Score", s.Score},
                       {"RotateUsesLeft", s.RotateUsesLeft},
                       {"NumOfpentominoClearTriggerCount", s.NumOfpentominoClearTriggerCount},
                       {"CoinsCollected", s.CoinsCollected}};
}

bool ReadSaveGamePlayState(const nlohmann::json& j, SaveGamePlayState& out, std::string& why) {
    out = SaveGamePlayState{};
    if (!j.is_object()) {
        why = std::string("the record is ") + j.type_name() + ", not an object";
        return false;
    }
    auto squares = j.find("pentoUnitDatas");
    if (squares == j.end() || !squares->is_array()) {
        why = "it has no square list (pentoUnitDatas)";
        return false;
    }
    auto score = j.find("Score");
    if (score == j.end() || !json_detail::KindFits<int32_t>(*score) || score->get<int64_t>() < 0) {
        why = "its Score is not a non-negative integer";
        return false;
    }
    out.Score = score->get<int32_t>();
    out.pentoUnitDatas.reserve(squares->size());
    for (const nlohmann::json& element : *squares) {
        PentoUnitData d;
        from_json(element, d);  // lenient: a damaged square reads as defaults and is refused later
        out.pentoUnitDatas.push_back(d);
    }
    out.RotateUsesLeft = JsonGet<int32_t>(j, "RotateUsesLeft", 0);
    out.NumOfpentominoClearTriggerCount = JsonGet<int32_t>(j, "NumOfpentominoClearTriggerCount", 0);
    out.CoinsCollected = JsonGet<int32_t>(j, "CoinsCollected", 0);
    return true;
}

std::string SavedGameKeys::RecordKey(GameMode mode) {
    if (mode != GameMode::Match3 && mode != GameMode::MatchLine) return {};
    return EnumName(mode);
}

std::string SavedGameKeys::BestAtStartKey(GameMode mode) {
    const std::string key = RecordKey(mode);
    return key.empty() ? key : key + "BEST_AT_START";
}

std::vector<std::string> SavedGameKeys::ExtraKeys(GameMode mode) {
    const std::string key = RecordKey(mode);
    if (key.empty()) return {};
    std::vector<std::string> keys{key + "SCORE"};
    if (mode == GameMode::MatchLine) keys.emplace_back("ROTATES");
    return keys;
}

// ---- placing -------------------------------------------------------------------------------

int32_t LoadFromSaveStateCoroutinue(GameManager& gm, const std::vector<PentoUnitData>& pentominoList) {
    // Squares placed here are not a drop: no drop waits for them, so they complete none.
    int32_t placed = 0;
    for (const PentoUnitData& d : pentominoList) {
        const int32_t x = d.gridUnitData.indexX;
        const int32_t y = d.gridUnitData.indexY;
        GridUnit* cell = gm.GetGridUnit(x, y);
        if (!cell) {
            TLOG_INFO("saved game: square at (" << x << ", " << y << ") is off the board; skipped");
            continue;
        }
        if (gm.GetBoard().SquareAt({x, y})) {
            TLOG_ERROR("saved game: a second square for (" << x << ", " << y << "); skipped");
            continue;
        }
        if (!IsStoredColour(d.pentominoColor)) {
            TLOG_ERROR("saved game: square at (" << x << ", " << y << ") has colour "
                                                 << static_cast<int32_t>(d.pentominoColor) << "; skipped");
            continue;
        }
        PentominoUnit* unit = gm.GetPentoMinoPrefab(ObjectPoolType::MINO_PREFAB);
        if (!unit) break;  // no pool: logged there
        unit->LoadFromPentoUnitData(d);
        ++placed;
    }
    return placed;
}

// ---- GameManager ---------------------------------------------------------------------------

void GameManager::SaveGamePlayState(bool value) {
    if (!value || GetGameState() != GameState::Playing || gridUnitList_.empty()) return;
    // The prepared board of an in-game tutorial is not a game to resume.
    if (tutRunning_ && tutState_ != TUTState::powerup_tut) return;
    const GameMode mode = currGameMode_;
    const std::string key = SavedGameKeys::RecordKey(mode);
    if (key.empty()) return;
    // A game that is already lost is not resumed.
    if (CheckEndGame()) {
        TLOG_INFO("saved game: nothing fits; the " << key << " record is deleted");
        ClearGamePlaySave();
        return;
    }
    ::tessera::SaveGamePlayState record;
    // The board model, row by row (a missing cell's placeholder is no square of the game).
    for (int32_t i = 0; i < board_.Rows(); ++i) {
        for (int32_t j = 0; j < board_.Cols(); ++j) {
            const Square* square = board_.SquareAt({i, j});
            if (!square || !GetGridUnit(i, j)) continue;
            PentoUnitData d;
            d.gridUnitData = {i, j};
            d.pentominoColor = square->color;
            d.lifeCount = 0;
            d.COLLECTABLE = square->collectable;
            record.pentoUnitDatas.push_back(d);
        }
    }
    // Every point earned counts, those of a clear still flying to the score text included.
    const int64_t earned = static_cast<int64_t>(Wired<ScoreKeeper>::Get().CurrentScore()) +
                           Wired<ScoreKeeper>::Get().PointsInFlight();
    const int32_t score = static_cast<int32_t>(std::min<int64_t>(earned, std::numeric_limits<int32_t>::max()));
    // Nothing earned yet: nothing worth resuming. An empty board with points is written all the
    // same, so that no older record of this game outlives the state that overtook it.
    if (score < 1) return;
    record.Score = score;
    record.NumOfpentominoClearTriggerCount = numOfpentominoClearTriggerCount_;
    record.CoinsCollected = coinsCollected_;
    if (mode == GameMode::MatchLine) {
        if (std::optional<int32_t> uses = Wired<PieceSupply>::Get().RotateUsesLeft()) record.RotateUsesLeft = *uses;
    }
    restoredFromRecord_.reset();  // this record now stands for the game
    Prefs::SetInt(SavedGameKeys::BestAtStartKey(mode), bestAtGameStart_);
    SaveSystem::Save(key, nlohmann::json(record), [key](bool ok) {
        if (!ok) TLOG_ERROR("saved game: the " << key << " record could not be written");
    });
    OnGameSaved.Raise(GameSaved{mode});
    TLOG_INFO("saved game: " << key << " with " << record.pentoUnitDatas.size() << " squares, score " << score);
}

void GameManager::LoadFromSaveState() {
    const GameMode mode = currGameMode_;
    const std::string key = SavedGameKeys::RecordKey(mode);
    if (key.empty()) return;
    // The answers come frames later: they apply only to the board they were asked for.
    Ref<GameManager> self = this;
    const uint32_t board = boardNumber_;
    const auto startedAt = gameStartTime_;
    auto sameGame = [self, board, mode, startedAt]() -> GameManager* {
        GameManager* gm = self.get();
        if (!gm || gm->gridUnitList_.empty() || gm->boardNumber_ != board) return nullptr;
        if (gm->CurrGameMode() != mode || gm->gameStartTime_ != startedAt) return nullptr;
        const GameState s = gm->GetGameState();
        return s == GameState::Playing || s == GameState::Paused ? gm : nullptr;
    };
    SaveSystem::Exists(key, [sameGame, key, mode](bool exists) {
        if (!sameGame()) {
            TLOG_INFO("saved game: the game changed before the " << key << " record answered");
            return;
        }
        if (!exists) {
            TLOG_DEBUG("Data not found");
            return;
        }
        SaveSystem::Load(key, [sameGame, key, mode](bool ok, nlohmann::json value) {
            GameManager* gm = sameGame();
            if (!gm) {
                TLOG_INFO("saved game: the game changed before the " << key << " record was read");
                return;
            }
            // An unreadable record is left where it is; the game starts on an empty board and
            // nothing else the player has is touched.
            if (!ok) {
                TLOG_ERROR("saved game: the " << key << " record could not be loaded; starting on an empty board");
                return;
            }
            ::tessera::SaveGamePlayState record;
            std::string why;
            if (!ReadSaveGamePlayState(value, record, why)) {
                TLOG_ERROR("saved game: the " << key << " record cannot be used (" << why
                                              << "); starting on an empty board");
                return;
            }
            ApplySavedGame(*gm, mode, record);
            // The best from before the saved game began, when it was kept and can be true; a
            // record from before it was kept measures against the stored best as it is.
            const std::string bestKey = SavedGameKeys::BestAtStartKey(mode);
            if (Prefs::HasKey(bestKey)) {
                const int32_t before = Prefs::GetInt(bestKey, -1);
                if (before >= 0 && before <= Wired<ScoreKeeper>::Get().HighScore()) {
                    gm->bestAtGameStart_ = before;
                } else {
                    TLOG_ERROR("saved game: the stored best from before the " << key << " game (" << before
                                                                             << ") cannot be right; ignored");
                }
            }
        });
    });
}

void GameManager::ClearGamePlaySave() {
    if (restoredFromRecord_ == currGameMode_) restoredFromRecord_.reset();
    const std::string key = SavedGameKeys::RecordKey(currGameMode_);
    if (!key.empty()) {
        SaveSystem::Delete(key, [key](bool ok) {
            if (!ok) TLOG_ERROR("saved game: the " << key << " record could not be deleted");
        });
        for (const std::string& extra : SavedGameKeys::ExtraKeys(currGameMode_)) SaveSystem::Delete(extra);
        Prefs::DeleteKey(SavedGameKeys::BestAtStartKey(currGameMode_));
    }
    OnGameSaveCleared.Raise(GameSaveCleared{currGameMode_});
}

}  // namespace tessera
