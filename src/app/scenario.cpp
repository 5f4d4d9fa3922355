/*
 * Turns script text into lists of words and plays them one line at a time as a routine. Run tries
 * the built-in commands first, then the registered ones, and awaits each before the next line.
 * Pointer and key commands inject raw events and then give up a frame so the game can react. The
 * command and dump tables are shared by all drivers, while the lines, position and error count
 * belong to one. The script must be loaded before the routine starts, since an empty list finishes
 * at once.
 */
#include "app/scenario.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "platform/engine.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/quality_settings.h"
#include "platform/time.h"
#include "platform/ui/ui.h"

namespace tessera {

namespace {
// A static inside a function is built on first use, so registration works however early it comes.
std::map<std::string, ScenarioCommand>& Commands() {
    static std::map<std::string, ScenarioCommand> c;
    return c;
}
// A list, not a map, so that fields keep their registration order.
std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpFields() {
    static std::vector<std::pair<std::string, std::function<nlohmann::json()>>> f;
    return f;
}
// Without an input the event is dropped, but the calling command still waits its frame.
void Inject(const RawInputEvent& e) {
    if (PlatformContext::input) PlatformContext::input->Inject(e);
}
}  // namespace

// On failure out keeps its old value. A number too large for long comes back as the type's limit,
// which the range test rejects too.
bool ParseScenarioInt(const std::string& word, int32_t& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (!end || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseScenarioFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    // "nan", "inf" and what overflows a float are no place, time or amount.
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

ScenarioArgs SplitScenarioLine(const std::string& line) {
    ScenarioArgs words;
    std::string word;
    // any records that a word has begun, even an empty one: "" yields an empty word, while a run
    // of blanks yields none. Quotes may open inside a word, so a"b c"d is the single word ab cd.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else if (!quoted && c == '#') {
            // Outside quotes this ends the line even in mid-word: tap A#1 gives tap and A.
            break;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// A repeated name replaces the earlier command. A built-in name wins over one registered here,
// except where the built-in declines the line.
void ScenarioDriver::RegisterCommand(const std::string& name, ScenarioCommand command) {
    Commands()[name] = std::move(command);
}

void ScenarioDriver::RegisterDumpField(const std::string& name, std::function<nlohmann::json()> field) {
    for (auto& [n, f] : DumpFields()) {
        if (n == name) {
            // Replaced in place, so the field keeps its position in the order.
            f = std::move(field);
            return;
        }
    }
    DumpFields().emplace_back(name, std::move(field));
}

// A registered field called "frame" or "time" would overwrite the value set here.
nlohmann::json ScenarioDriver::Dump() {
    nlohmann::json j = nlohmann::json::object();
    j["frame"] = Time::frameCount();
    j["time"] = Time::time();
    for (auto& [name, field] : DumpFields()) {
        if (field) j[name] = field();
    }
    return j;
}

bool ScenarioDriver::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        TLOG_ERROR("scenario: cannot read '" << path << "'");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(ss.str());
    return true;
}

void ScenarioDriver::LoadText(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted though not stored, so errors give the line number of
        // the script text.
        ++number;
        ScenarioArgs words = SplitScenarioLine(line);
        if (!words.empty()) lines_.push_back({number, std::move(words)});
    }
}

void ScenarioDriver::Fail(const std::string& message) {
    ++errors_;
    // Past the last line, as after quit, there is no line to name and 0 is logged.
    int number = current_ < static_cast<int>(lines_.size()) ? lines_[current_].number : 0;
    TLOG_ERROR("scenario line " << number << ": " << message);
}

void ScenarioDriver::Awake() {
    instance_ = this;
    // A script goes on across a scene load (a theme choice rebuilds the scene).
    GetObject()->SetKeepOnSceneLoad(true);
}

void ScenarioDriver::OnDestroy() {
    // A newer driver may have taken the place already; it must not be cleared by the old one.
    if (instance_.get() == this) instance_.reset();
}

void ScenarioDriver::Start() { StartRoutine(Run()); }

// Each helper takes a frame, so a press and its release arrive in separate frames.
Routine ScenarioDriver::PointerDown(Vec2 screen) {
    Inject(RawInputEvent::Down(screen));
    co_await NextFrame();
}

Routine ScenarioDriver::PointerMove(Vec2 screen) {
    Inject(RawInputEvent::Move(screen));
    co_await NextFrame();
}

Routine ScenarioDriver::PointerUp(Vec2 screen) {
    Inject(RawInputEvent::Up(screen));
    co_await NextFrame();
}

Routine ScenarioDriver::Run() {
    for (current_ = 0; current_ < static_cast<int>(lines_.size()); ++current_) {
        // This reference lives across the awaits below, so the lines must not be reloaded while a
        // command runs.
        const Line& line = lines_[current_];
        bool handled = false;
        co_await RunBuiltIn(line, handled);
        if (handled) continue;
        auto it = Commands().find(line.words[0]);
        if (it == Commands().end()) {
            Fail("unknown command '" + line.words[0] + "'");
            continue;
        }
        // Kept in this routine's frame, because the command receives it by reference and may run
        // for many frames.
        ScenarioArgs args(line.words.begin() + 1, line.words.end());
        co_await it->second(*this, args);
    }
    finished_ = true;
    if (quitAtEnd) Engine::RequestQuit();
}

Routine ScenarioDriver::RunBuiltIn(const Line& line, bool& handled) {
    const ScenarioArgs& w = line.words;
    const std::string& cmd = w[0];
    // Set first so that a usage error also counts as handled; otherwise Run would report the line
    // again as unknown.
    handled = true;
    if (cmd == "wait") {
        float s = 0;
        if (w.size() != 2 || !ParseScenarioFloat(w[1], s) || s < 0 || s > kMaxWaitSeconds) {
            Fail("usage: wait SECONDS (from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ")");
            co_return;
        }
        // Real time: the game's clock stands still while the app is in the background, and a
        // script must be able to wait there (in headless runs both advance one step a frame).
        co_await WaitRealtime(s);
    } else if (cmd == "frames") {
        int32_t n = 0;
        if (w.size() != 2 || !ParseScenarioInt(w[1], n) || n < 0) {
            Fail("usage: frames N (from 0 to 1000000)");
            co_return;
        }
        for (int i = 0; i < n; ++i) co_await NextFrame();
    } else if (cmd == "press" || cmd == "move") {
        float x = 0, y = 0;
        if (w.size() != 3 || !ParseScenarioFloat(w[1], x) || !ParseScenarioFloat(w[2], y)) {
            Fail("usage: " + cmd + " X Y");
            co_return;
        }
        if (cmd == "press") {
            co_await PointerDown({x, y});
        } else {
            co_await PointerMove({x, y});
        }
    } else if (cmd == "release") {
        // Released where the pointer last was, so a drag ends at its last move.
        Vec2 at = PlatformContext::input ? PlatformContext::input->Frame().pointerPosition : Vec2{};
        co_await PointerUp(at);
    } else if (cmd == "tap" && w.size() == 2) {
        // A UI object by name (the top-most active one); "tap slot S" belongs to the game.
        Object* target = FindUIObjectByName(w[1]);
        std::optional<Vec2> at = target ? UIElementCenterOnScreen(target) : std::nullopt;
        if (!at) {
            Fail("no active UI object named '" + w[1] + "'");
            co_return;
        }
        // The centre is taken once, so the release lands on the same point even if the press moves
        // or closes the object.
        co_await PointerDown(*at);
        co_await PointerUp(*at);
    } else if (cmd == "key") {
        if (w.size() != 2 || (w[1] != "back" && w[1] != "console")) {
            Fail("usage: key back|console");
            co_return;
        }
        Inject(RawInputEvent::KeyPress(w[1] == "back" ? InputKey::Back : InputKey::DevConsole));
        co_await NextFrame();
    } else if (cmd == "app") {
        if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground" && w[1] != "close")) {
            Fail("usage: app background|foreground|close");
            co_return;
        }
        if (w[1] == "close") {
            // What the window's close button sends.
            Inject(RawInputEvent::Of(RawInputEvent::Type::Quit));
            co_await NextFrame();
            co_return;
        }
        bool leaving = w[1] == "background";
        // Both events go into one frame, in mirrored order: focus is lost before minimising and
        // regained after restoring.
        Inject(RawInputEvent::Of(leaving ? RawInputEvent::Type::FocusLost : RawInputEvent::Type::Restored));
        Inject(RawInputEvent::Of(leaving ? RawInputEvent::Type::Minimized : RawInputEvent::Type::FocusGained));
        co_await NextFrame();
    } else if (cmd == "dump") {
        // Takes no frame of its own, so it shows the state just as the previous command left it.
        nlohmann::json state = Dump();
        std::cout << state.dump() << std::endl;
        if (dumpSink) dumpSink(state);
    } else if (cmd == "screenshot") {
        if (w.size() != 2) {
            Fail("usage: screenshot FILE.png");
            co_return;
        }
        // Having no function to draw with counts as a failure, like a failed save.
        if (!screenshot || !screenshot(w[1])) Fail("screenshot failed: " + w[1]);
    } else if (cmd == "quality") {
        int level = -1;
        // Accepts a single digit, so "2" gives '2' - '0' = 2, while "12" or "5" leaves -1 and
        // fails below.
        if (w.size() >= 2 && w[1].size() == 1 && w[1][0] >= '0' && w[1][0] <= '3') level = w[1][0] - '0';
        if (level < 0 || w.size() > 3 || (w.size() == 3 && w[2] != "post")) {
            Fail("usage: quality 0|1|2|3 [post]");
            co_return;
        }
        QualitySettings::SetQualityLevel(level);
        // Without "post" the pass is switched off, whatever an earlier command set.
        QualitySettings::postProcessing = w.size() == 3;
    } else if (cmd == "quit") {
        // Run still adds one: with 5 lines this becomes 5, then 6, and the loop ends.
        current_ = static_cast<int>(lines_.size());
    } else {
        // Also reached by "tap slot 2", whose three words miss the built-in tap, so Run looks for
        // a registered one.
        handled = false;
    }
}

}  // namespace tessera
