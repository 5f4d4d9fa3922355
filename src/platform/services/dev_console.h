#pragma once
// The developer console: named actions that game code offers for testing by hand ("Add Coins",
// "Reset coins" ...). Anyone may register actions; an owner keeps the ids it got and unregisters
// them when it goes away.
//
//   int32_t id = DevConsole::Register("Add Coins", [] { ... });
//   DevConsole::Run("Add Coins");      // scenario scripts: console "Add Coins"
//   DevConsole::Unregister(id);
//
// Two live actions may share a name; Run picks the one registered last, so a newer owner
// shadows an older one until it unregisters. Whether anything registers is the caller's
// business: the game registers its actions in development builds only (TESSERA_DEV).
//
// DevConsoleOverlay is the on-screen face of it: F1 in the window (InputKey::DevConsole) opens a
// panel with one button per action and a close button; pressing a button runs the action.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class DevConsole {
public:
    using Action = std::function<void()>;

    // Returns the action's id (always above 0). An empty name or action is refused with an error
    // line and gives 0.
    static int32_t Register(const std::string& name, Action action);
    // Unknown or already removed ids are ignored.
    static void Unregister(int32_t id);
    // Runs the last-registered live action of that name; false when there is none.
    static bool Run(const std::string& name);
    static bool Has(const std::string& name);
    // Names of the live actions, each once, in the order they were first registered.
    static std::vector<std::string> Names();
    // Every action gone (tests).
    static void Clear();

    // After every Register and Unregister that changed the list.
    inline static Event<> Changed;
};

class Canvas;

class DevConsoleOverlay : public Component {
public:
    static constexpr const char* kCanvasName = "DevConsole";
    static constexpr const char* kCloseButtonName = "DevConsoleCloseButton";
    // The button of an action: "DevConsole_" + the action's name.
    static std::string ButtonName(const std::string& action);

    bool IsOpen() const { return static_cast<bool>(canvas_); }
    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    // Closes every open console; false when none was open. The back key closes the console
    // rather than reaching the game under it.
    static bool CloseAnyOpen();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();

    Ref<Object> canvas_;
    Subscription changed_;
    bool rebuild_ = false;
};

}  // namespace tessera
