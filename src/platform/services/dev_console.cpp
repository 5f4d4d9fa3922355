/*
 * Keeps one process-wide list of named actions and shows it as a panel of buttons. A button holds
 * only its action's name, so a press goes through Run and finds whichever action bears that name
 * at that moment. Changes to the list raise Changed; an enabled overlay merely notes this in a
 * flag, and its next Update closes and reopens the panel if it is open. Nothing here takes a lock,
 * so the list and the overlay must stay on one thread.
 */
#include "platform/services/dev_console.h"

#include <algorithm>

#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/platform_context.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {

struct Entry {
    int32_t id;
    std::string name;
    DevConsole::Action action;
};

// The order of entries carries meaning: Names reads from the front and Run searches from the back.
// nextId only grows, even across Clear, so a stale id cannot remove a newer action.
struct Registry {
    std::vector<Entry> entries;  // registration order
    int32_t nextId = 1;
};

// Built on the first call, so the list exists whenever it is asked for, whatever the order of
// static initialisation.
Registry& R() {
    static Registry registry;
    return registry;
}

// Above every game canvas: the console is a tool laid over whatever is showing.
constexpr int kSortOrder = 10000;
constexpr float kRowHeight = 130;
constexpr float kRowGap = 20;
// Measured down from the panel's top edge. The title spans 90 to 180, which leaves 20 free above
// the first row.
constexpr float kFirstRowTop = 200;
constexpr float kBottomMargin = 70;

}  // namespace

int32_t DevConsole::Register(const std::string& name, Action action) {
    if (name.empty() || !action) {
        TLOG_ERROR("DevConsole: an action needs a name and a body; \"" << name << "\" was not registered");
        return 0;
    }
    const int32_t id = R().nextId++;
    R().entries.push_back({id, name, std::move(action)});
    Changed.Raise();
    return id;
}

void DevConsole::Unregister(int32_t id) {
    auto& entries = R().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    // Returning before Changed lets an owner unregister after a Clear without causing a rebuild.
    if (it == entries.end()) return;
    entries.erase(it);
    Changed.Raise();
}

bool DevConsole::Run(const std::string& name) {
    const auto& entries = R().entries;
    // Searched from the back so that the newest wins: with "Add Coins" held by ids 1 and 4, 4
    // runs; once 4 is unregistered, 1 runs again.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->name != name) continue;
        // A copy: the action may unregister itself (or others) while it runs.
        Action action = it->action;
        TLOG_DEBUG("DevConsole: running \"" << name << "\"");
        // The action may change the list, which can invalidate the iterator, so nothing after this
        // call may use it.
        action();
        return true;
    }
    return false;
}

bool DevConsole::Has(const std::string& name) {
    const auto& entries = R().entries;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> DevConsole::Names() {
    std::vector<std::string> names;
    for (const Entry& e : R().entries) {
        // Actions registered as A, B, A give A, B. If the first A is then unregistered, the result
        // is B, A.
        if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    }
    return names;
}

void DevConsole::Clear() {
    const bool had = !R().entries.empty();
    R().entries.clear();
    if (had) Changed.Raise();
}

// ---- overlay -------------------------------------------------------------------------------

std::string DevConsoleOverlay::ButtonName(const std::string& action) { return "DevConsole_" + action; }

void DevConsoleOverlay::OnEnable() {
    // Rebuilt on the next frame rather than inside the change: the change may come from a button
    // of this very panel.
    changed_ = DevConsole::Changed.Subscribe([this] { rebuild_ = true; });
}

void DevConsoleOverlay::OnDisable() {
    changed_.Unsubscribe();
    Close();
}

void DevConsoleOverlay::OnDestroy() { Close(); }

// Several changes before one Update cost a single rebuild. With the panel closed the flag is just
// cleared, because Open reads the names afresh.
void DevConsoleOverlay::Update() {
    const InputEvents* input = PlatformContext::input;
    if (input && input->Frame().devConsolePressed) Toggle();
    if (rebuild_) {
        rebuild_ = false;
        if (IsOpen()) {
            Close();
            Open();
        }
    }
}

bool DevConsoleOverlay::CloseAnyOpen() {
    bool closed = false;
    for (DevConsoleOverlay* overlay : Scene::Current().FindAll<DevConsoleOverlay>(false)) {
        if (!overlay->IsOpen()) continue;
        overlay->Close();
        closed = true;
    }
    return closed;
}

void DevConsoleOverlay::Open() {
    if (IsOpen()) return;
    Build();
}

// Emptying the ref makes IsOpen false at once. The rebuild relies on this, since Open returns
// early while IsOpen is true, and it lets OnDisable and OnDestroy both call Close.
void DevConsoleOverlay::Close() {
    if (canvas_) Object::Destroy(canvas_.get());
    canvas_.reset();
}

void DevConsoleOverlay::Build() {
    Canvas* canvas = CreateUICanvas(kCanvasName, kSortOrder);
    canvas_ = canvas->GetObject();
    Object* root = canvas->GetObject();
    CreateUIBackdrop(root, 0.55f);

    const std::vector<std::string> names = DevConsole::Names();
    // Place(UIAnchor::Top, ...) puts a widget's top edge at its position: rows go down from the
    // top edge of the first one, and the panel ends a margin below the last (the close button).
    const float rows = static_cast<float>(names.size() + 1);  // the actions and the close button
    // Each row brings a gap, and the one after the last row is taken off again. Three actions make
    // 4 rows: 200 + 4 * 150 - 20 + 70 = 850, where the close button ends at 780.
    const float panelHeight = kFirstRowTop + rows * (kRowHeight + kRowGap) - kRowGap + kBottomMargin;
    UIImage* panel = CreateUIPanel(root, "DevConsolePanel", UIStyle::Default().darkPanelSprite);
    panel->rectTransform()->Place(UIAnchor::Center, {0, 0}, {860, panelHeight});
    Object* panelObject = panel->GetObject();

    UILabel* title = CreateUILabel(panelObject, "Title", names.empty() ? "Developer console (no actions)" : "Developer console");
    title->rectTransform()->Place(UIAnchor::Top, {0, -90}, {780, 90});

    float y = -kFirstRowTop;
    Ref<DevConsoleOverlay> self = this;
    for (const std::string& name : names) {
        UIButton* button = CreateUIButton(panelObject, ButtonName(name), name);
        button->rectTransform()->Place(UIAnchor::Top, {0, y}, {700, kRowHeight});
        // The name is captured by copy because the names vector ends with Build. Run can return
        // false if the action was unregistered after the panel was built and before the rebuild.
        button->AddListener([name] {
            if (!DevConsole::Run(name)) TLOG_ERROR("DevConsole: \"" << name << "\" is no longer registered");
        });
        y -= kRowHeight + kRowGap;
    }
    UIButton* close = CreateUIButton(panelObject, kCloseButtonName, "Close");
    close->rectTransform()->Place(UIAnchor::Top, {0, y}, {700, kRowHeight});
    close->AddListener([self] {
        if (self) self->Close();
    });
}

}  // namespace tessera
