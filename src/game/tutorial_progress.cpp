/*
 * Keeps the list of completed tutorial steps together with its stored setting and answers which
 * help comes next. Queries load the list on first use through EnsureLoaded; SaveTutStep and
 * SkipAll append names and write the whole list back. The help methods test steps in a fixed order
 * and return the first one not completed, so completing a step is what moves the player on to the
 * next.
 */
#include "game/tutorial_progress.h"

#include <algorithm>

#include "game/analytics.h"
#include "platform/enum_util.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"

namespace tessera {

TutorialProgress& TutorialProgress::Get() {
    static TutorialProgress progress;
    return progress;
}

void TutorialProgress::Load() {
    const std::string stored = Prefs::GetString(kStoredKey, "");
    stepsCompleted_.clear();
    size_t from = 0;
    // Splitting yields one more piece than there are commas: "" gives one empty entry and ",A,"
    // gives "", "A", "".
    while (true) {
        const size_t comma = stored.find(',', from);
        stepsCompleted_.push_back(stored.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    for (const std::string& entry : stepsCompleted_) TLOG_ERROR("tutorial step completed: \"" << entry << "\"");
    loaded_ = true;
}

void TutorialProgress::EnsureLoaded() {
    if (!loaded_) Load();
}

const std::vector<std::string>& TutorialProgress::StepsCompleted() {
    EnsureLoaded();
    return stepsCompleted_;
}

bool TutorialProgress::IsCompleted(TUT_STEP step) {
    EnsureLoaded();
    // The empty entries that splitting leaves in the list would match an empty name, so a step
    // without a name is turned away first.
    const std::string name(EnumName(step));
    if (name.empty()) return false;
    return std::find(stepsCompleted_.begin(), stepsCompleted_.end(), name) != stepsCompleted_.end();
}

void TutorialProgress::SaveTutStep(TUT_STEP step) {
    if (step == TUT_STEP::NONE || IsCompleted(step)) return;
    const std::string name(EnumName(step));
    stepsCompleted_.push_back(name);
    std::string stored;
    // Empty entries are written too, so commas add up across loads: the list "", "A", "" with B
    // added is stored as ",A,,B,".
    for (const std::string& entry : stepsCompleted_) stored += entry + ",";
    Prefs::SetString(kStoredKey, stored);
    Analytics::Get().LogEvent(name);
}

std::vector<std::string> TutorialProgress::AllSteps() {
    std::vector<std::string> names;
    for (const auto& entry : EnumNameTable<TUT_STEP>::entries) {
        if (entry.first != TUT_STEP::NONE) names.emplace_back(entry.second);
    }
    return names;
}

void TutorialProgress::UseForTests(std::vector<std::string> steps) {
    stepsCompleted_ = std::move(steps);
    // Keeps EnsureLoaded from replacing the given list with the stored one.
    loaded_ = true;
}

void TutorialProgress::SkipAll() {
    EnsureLoaded();
    for (const std::string& name : AllSteps()) {
        if (std::find(stepsCompleted_.begin(), stepsCompleted_.end(), name) == stepsCompleted_.end()) {
            stepsCompleted_.push_back(name);
        }
    }
    std::string stored;
    for (const std::string& entry : stepsCompleted_) stored += entry + ",";
    Prefs::SetString(kStoredKey, stored);
}

TUT_STEP TutorialProgress::InGameHelp(GameMode mode) {
    if (mode == GameMode::MatchLine && !IsCompleted(TUT_STEP::TUT_INGAME_DODUZEVUZI)) return TUT_STEP::TUT_INGAME_DODUZEVUZI;
    if (mode == GameMode::Match3 && !IsCompleted(TUT_STEP::TUT_INGAME_ZEZARURAV)) return TUT_STEP::TUT_INGAME_ZEZARURAV;
    // Reached once the mode's own tutorial is done, and at once for a mode other than MatchLine
    // and Match3.
    if (!IsCompleted(TUT_STEP::TUT_POWERUP)) return TUT_STEP::TUT_POWERUP;
    return TUT_STEP::NONE;
}

TUT_STEP TutorialProgress::MainMenuHelp() {
    if (!IsCompleted(TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI)) return TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI;
    if (!IsCompleted(TUT_STEP::TUT_MAINMENU_ZEZAR_URAV)) return TUT_STEP::TUT_MAINMENU_ZEZAR_URAV;
    return TUT_STEP::NONE;
}

bool TutorialProgress::IsInGameTutorialPending(GameMode mode) {
    const TUT_STEP step = InGameStep(mode);
    // The NONE test matters for other modes: once the power-up tutorial is done InGameHelp returns
    // NONE as well, and the two would compare equal.
    return step != TUT_STEP::NONE && InGameHelp(mode) == step;
}

TUT_STEP TutorialProgress::InGameStep(GameMode mode) {
    if (mode == GameMode::MatchLine) return TUT_STEP::TUT_INGAME_DODUZEVUZI;
    if (mode == GameMode::Match3) return TUT_STEP::TUT_INGAME_ZEZARURAV;
    return TUT_STEP::NONE;
}

TUT_STEP TutorialProgress::MainMenuStep(GameMode mode) {
    if (mode == GameMode::MatchLine) return TUT_STEP::TUT_MAINMENU_DODU_ZEVUZI;
    if (mode == GameMode::Match3) return TUT_STEP::TUT_MAINMENU_ZEZAR_URAV;
    return TUT_STEP::NONE;
}

}  // namespace tessera
