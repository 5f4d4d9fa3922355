#pragma once
// TutorialProgress: which tutorial steps the player has completed, kept in the stored setting
// "tut_steps" (every entry followed by a comma, in the order completed). The stored form is
// split at commas as it stands, so the empty pieces it gives (the whole empty string of a fresh
// install, the piece after the last comma) stay in the list as empty entries and are written
// back like the others; an empty entry never matches a step. So the first completed step of a
// fresh install is stored as ",TUT_...,".
//
// Read on first use and again by Load() (the tutorial manager does that when it is created).
// Main thread only.
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "game/tutorial_enums.h"

namespace tessera {

class TutorialProgress {
public:
    static constexpr const char* kStoredKey = "tut_steps";

    static TutorialProgress& Get();

    // Reads "tut_steps" again.
    void Load();
    const std::vector<std::string>& StepsCompleted();
    bool IsCompleted(TUT_STEP step);
    // Marks a step completed: once only; stores the list and logs the analytics event named
    // after the step.
    void SaveTutStep(TUT_STEP step);

    // Every step completed at once, without analytics events (a bot that plays only real games).
    void SkipAll();

    // Tests of one subsystem: this list, not read from or written to the stored setting until
    // the next Load().
    void UseForTests(std::vector<std::string> steps);
    static std::vector<std::string> AllSteps();

    // The help to show now on the board while `mode` is the game's mode: the in-game tutorial of
    // the mode, else the power-up tutorial; nothing once those are done.
    TUT_STEP InGameHelp(GameMode mode);
    // The help to show now at home: the MatchLine pointer, then the Match3 pointer; nothing once
    // both are done.
    TUT_STEP MainMenuHelp();
    // The in-game tutorial of `mode` has not been completed yet.
    bool IsInGameTutorialPending(GameMode mode);

    // The in-game and main-menu steps of each mode (what completing that mode's tutorial marks).
    static TUT_STEP InGameStep(GameMode mode);
    static TUT_STEP MainMenuStep(GameMode mode);

private:
    void EnsureLoaded();
    bool loaded_ = false;
    std::vector<std::string> stepsCompleted_;
};

}  // namespace tessera
