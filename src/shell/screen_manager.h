#pragma once
// ScreenManager: exactly one full-screen view at a time. ShowScreen builds the screen from its
// template under `parent`, destroys the previous one, logs "screen_show" and raises
// ShowScreenEvent three frames later.
#include <optional>
#include <vector>

#include "game/screen_events.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

struct ScreenData {
    SCREENS sCREEN = SCREENS::NONE;
    Template screenTemplate = nullptr;  // in screenDataList
    Ref<Object> screenObject;           // as the current screen: the live instance
};

class ScreenManager : public Component {
public:
    inline static Event<SCREENS>& ShowScreenEvent = ScreenEvents::ShowScreenEvent;

    static ScreenManager* Instance();

    // Scene set-up, before Awake: the container and one template per id.
    Ref<Object> parent;
    std::vector<ScreenData> screenDataList;

    Object* ShowScreen(SCREENS id);
    void HideScreen(SCREENS id);
    // MAINMENU and GAMEOVER switch at once; any other id does nothing.
    void TryShowIntersitialAndScreen(SCREENS id);
    // The screen on show, if any.
    std::optional<ScreenData> CurrentScreenDataObject() const;
};

}  // namespace tessera
