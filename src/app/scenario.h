#pragma once
// The scenario driver: plays a script against the running game, through the same input the
// player would give. One command a line; '#' starts a comment. Every command:
//
//   wait SECONDS            0 to 3600 (a finite number); real time, which in headless runs
//                           advances one fixed step a frame like game time, but goes on while
//                           the app is in the background and game time stands still
//   frames N                0 to 1000000
//   press X Y | move X Y | release        the pointer, in screen pixels
//   tap NAME                press and release on the centre of the UI object of that name
//                           (the top-most active one)
//   key back | key console  the back key (Escape); the developer-console key (F1)
//   app background | app foreground       the app leaves / comes back
//   app close               what the window's close button sends
//   dump                    one JSON line of the game's state on standard output
//   screenshot FILE.png     draws the current frame and saves it (headless runs too)
//   quality LEVEL [post]    draw at quality 0 to 3, with the post-processing pass when "post"
//                           is given (the frame-rate monitor may lower it on the next screen)
//   quit                    ends the run (so does the end of the file)
//
// and, registered by the game's setup in app/ (see each file for the details):
//
//   mode MatchLine|Match3   start a game as the player would; returns once it is Playing,
//                           about 1.6 s BEFORE the first pieces are dealt: `wait 2` before
//                           dragging (app/game_commands.h)
//   tap slot S              tap the piece in bar slot S (app/game_commands.h)
//   drag slot S to cell R C drag the piece in slot S onto the board (app/game_commands.h)
//   board ROW0 ... ROW9     development fixture: set the board's squares (app/game_commands.h)
//   deal P0 P1 ...          development fixture: set the bar's pieces (app/game_commands.h)
//   revive accept|decline   answer the revive dialog (app/ingame_setup.cpp)
//   console NAME            run a developer-console action, "console \"Add Coins\""
//                           (app/economy_setup.cpp)
//   notification open ...   open the app from a local notification (app/services_setup.cpp)
//   clock set|shift|zone    move the date and time, or the time zone (app/services_setup.cpp)
//   ad watch|skip           the rewarded video on show is watched to its end or skipped
//                           (app/ads_setup.cpp)
//   tutorials skip          every tutorial counts as done, as for a returning player
//                           (app/tutorial_setup.cpp)
//
// The game adds them, and its dump fields, through Register*, so that this file knows no game
// folder. A headless run stops after --max-game-time seconds (default 3600), so no script can
// hang it.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace tessera {

class ScenarioDriver;
using ScenarioArgs = std::vector<std::string>;
// A command runs as a routine of the driver, so it may take frames (a drag, a wait).
using ScenarioCommand = std::function<Routine(ScenarioDriver& driver, const ScenarioArgs& args)>;

class ScenarioDriver : public Component {
public:
    static void RegisterCommand(const std::string& name, ScenarioCommand command);
    static void RegisterDumpField(const std::string& name, std::function<nlohmann::json()> field);
    // The state dump: frame, time, then every registered field in registration order.
    static nlohmann::json Dump();
    static ScenarioDriver* Instance() { return instance_.get(); }

    // Splits a script into lines of words ("quoted words" stay whole). Returns false and logs
    // on an unreadable file.
    bool LoadFile(const std::string& path);
    void LoadText(const std::string& text);

    bool Finished() const { return finished_; }
    int Errors() const { return errors_; }
    // A command reports a failure (logged with the line number; the run goes on).
    void Fail(const std::string& message);
    // When the script ends the app quits (default) or keeps running (the window stays open).
    bool quitAtEnd = true;

    // Pointer helpers for commands: queue input for the next frame and wait for it to apply.
    Routine PointerDown(Vec2 screen);
    Routine PointerMove(Vec2 screen);
    Routine PointerUp(Vec2 screen);
    // Receives every dump of this script as well as standard output (tests).
    std::function<void(const nlohmann::json&)> dumpSink;
    // Saves the drawn frame to a file; given by whoever runs the script with a host to draw it.
    std::function<bool(const std::string&)> screenshot;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Line {
        int number;
        ScenarioArgs words;
    };
    Routine Run();
    Routine RunBuiltIn(const Line& line, bool& handled);

    std::vector<Line> lines_;
    int current_ = 0;
    bool finished_ = false;
    int errors_ = 0;
    static inline Ref<ScenarioDriver> instance_;
};

// Splits one line into words; double quotes group words ("Add Coins").
ScenarioArgs SplitScenarioLine(const std::string& line);

// Whole words only: "12" is 12, "12x" and "" fail. Integers must lie within +-1,000,000;
// numbers must be finite ("nan", "inf" and "1e39" fail).
bool ParseScenarioInt(const std::string& word, int32_t& out);
bool ParseScenarioFloat(const std::string& word, float& out);
// The longest single wait a script may ask for.
inline constexpr float kMaxWaitSeconds = 3600.0f;

}  // namespace tessera
