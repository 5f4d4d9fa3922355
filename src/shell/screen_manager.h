#pragma once
// ScreenManager: exactly one full-screen view at a time. ShowScreen builds the screen from its
// template under `parent`, destroys the previous one, logs "screen_show" and raises
// ShowScreenEvent three frames later (after ScreenShown for the floors below). A screen kept
// between showings (BaseScreen::KeptBetweenShowings) is hidden instead of destroyed, and its
// next showing enables the same instance again.
#include <map>
#include <optional>
#include <vector>

#include "game/screen_shown.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"
#include "shell/screen_ids.h"

namespace tessera {

struct ScreenData {
    SCREENS sCREEN = SCREENS::NONE;
    Template screenTemplate = nullptr;  // in screenDataList
    Ref<Object> screenObject;           // as the current screen: the live instance
};

class ScreenManager : public Component, public SingleInstance<ScreenManager> {
public:
    inline static Event<SCREENS>& ShowScreenEvent = ScreenEvents::ShowScreenEvent;

    // Scene set-up, before Awake: the container and one template per id.
    Ref<Object> parent;
    std::vector<ScreenData> screenDataList;

    // What `id` coming on show means to the floors below the shell.
    static ScreenShown MeaningOf(SCREENS id);

    Object* ShowScreen(SCREENS id);
    void HideScreen(SCREENS id);
    // MAINMENU and GAMEOVER switch at once; any other id does nothing.
    void TryShowIntersitialAndScreen(SCREENS id);
    // The screen on show, if any.
    std::optional<ScreenData> CurrentScreenDataObject() const;
    void SetCurrentScreenDataObject(std::optional<ScreenData> data) {
        current_ = std::move(data);
        announced_ = false;
    }
    // ShowScreenEvent has gone out for the screen now on show (its listeners have reacted, so
    // the main menu, for one, is ready for a game to start).
    bool CurrentScreenAnnounced() const { return current_ && announced_; }

    // The stored mark of an accepted consent; only its presence counts.
    static constexpr const char* kConsentKey = "player_prefs_consent_accept";

    // Builds the id-to-template map and, when no screen is on show yet, shows CONSENT on the
    // first start and LOADING afterwards.
    void Awake() override;
    void OnDestroy() override;

private:
    // Takes the current screen off: hidden when it is kept, else destroyed.
    void DestroryScreen();
    // The kept instance of `id` that fits its next showing, taken out of the kept ones; an unfit
    // one is destroyed. Null when there is none.
    Object* TakeKeptScreen(SCREENS id);
    Routine CRShowScreenEvent(SCREENS id, Ref<Object> screen);

    std::map<SCREENS, Template> screenDataDic_;
    std::map<SCREENS, Ref<Object>> kept_;  // hidden, for their next showing
    std::optional<ScreenData> current_;
    bool announced_ = false;
};

}  // namespace tessera
