/*
 * Keeps at most one full-screen view current and announces each switch once it has settled. Awake
 * turns screenDataList into a lookup map, so the list and the parent must be set before it runs. A
 * switch takes the old screen off, reuses a kept instance or builds one from the map, records it
 * in current_, and starts a routine that raises the events. current_ and announced_ change
 * together, so a new screen starts out unannounced.
 */
#include "shell/screen_manager.h"

#include "game/analytics.h"
#include "platform/log.h"
#include "platform/storage/prefs.h"
#include "shell/base_screen.h"

namespace tessera {
void ScreenManager::Awake() {
    if (!ClaimInstance()) return;
    screenDataDic_.clear();
    for (const ScreenData& d : screenDataList) {
        if (!d.screenTemplate) {
            TLOG_ERROR("ScreenManager: screen " << EnumName(d.sCREEN) << " has no template; it will not show");
            continue;
        }
        // emplace leaves an existing entry alone and reports false, so with two INGAME entries the
        // earlier template stays.
        if (!screenDataDic_.emplace(d.sCREEN, d.screenTemplate).second) {
            TLOG_ERROR("ScreenManager: screen " << EnumName(d.sCREEN) << " is listed twice; the first template is used");
        }
    }
    // Must follow the loop, because ShowScreen looks the first screen up in the map just filled.
    if (!current_) ShowScreen(Prefs::HasKey(kConsentKey) ? SCREENS::LOADING : SCREENS::CONSENT);
}

void ScreenManager::OnDestroy() {
    ReleaseInstance();
}

namespace {

bool Kept(const Object* screen) {
    const auto* s = screen->GetComponent<BaseScreen>();
    return s && s->KeptBetweenShowings();
}

}  // namespace

void ScreenManager::DestroryScreen() {
    if (!current_) return;
    if (Object* o = current_->screenObject.get()) {
        // Switched off in both cases, so a screen whose destruction is still queued is already
        // inactive when the next one is built.
        o->SetActive(false);
        if (Kept(o)) {
            kept_[current_->sCREEN] = o;
        } else {
            Object::Destroy(o);
        }
    }
    current_.reset();
    announced_ = false;
}

Object* ScreenManager::TakeKeptScreen(SCREENS id) {
    auto it = kept_.find(id);
    if (it == kept_.end()) return nullptr;
    Object* screen = it->second.get();
    // Taken out before the checks, so a dead or unfit instance is not met again; null sends
    // ShowScreen on to the template.
    kept_.erase(it);
    if (!screen || screen->IsDestroyQueued()) return nullptr;
    auto* s = screen->GetComponent<BaseScreen>();
    if (!s || !s->FitsTheNextShowing()) {
        Object::Destroy(screen);
        return nullptr;
    }
    // Drawn over whatever came into the container since, as a freshly built screen would be.
    screen->SetAsLastSibling();
    // The screen's own component wakes last, as when its template adds it after the tree: its
    // OnEnable lays out and reads a tree that is all enabled.
    s->SetEnabled(false);
    screen->SetActive(true);
    s->SetEnabled(true);
    return screen;
}

Object* ScreenManager::ShowScreen(SCREENS id) {
    // Asking for the screen already current logs and announces nothing again.
    if (current_ && current_->sCREEN == id) return current_->screenObject.get();
    // The old screen goes before the new one is built, so the two never listen at once.
    DestroryScreen();

    Object* screen = TakeKeptScreen(id);
    if (!screen) {
        auto it = screenDataDic_.find(id);
        if (it == screenDataDic_.end()) {
            TLOG_DEBUG("ScreenManager: no template for screen " << EnumName(id));
            return nullptr;
        }
        screen = it->second(parent.get());
        if (!screen) {
            TLOG_ERROR("ScreenManager: the template of screen " << EnumName(id) << " built nothing");
            return nullptr;
        }
    }
    ScreenData data;
    data.sCREEN = id;
    data.screenObject = screen;
    // Recorded before activation, so code that runs when the screen is enabled already finds it
    // current.
    current_ = data;
    announced_ = false;
    if (screen->Parent() != parent.get()) screen->SetParent(parent.get(), false);
    screen->SetActive(true);
    Analytics::Get().LogEvent(EVT_NAME::screen_show, {{EVT_PARAM_NAME::screen_name, EnumName(id)}});

    // Activation can run code that changes current_, so it is tested again before it is read.
    if (current_ && current_->screenObject) {
        if (IsActiveAndEnabled()) StartRoutine(CRShowScreenEvent(id, current_->screenObject));
        return current_->screenObject.get();
    }
    return nullptr;
}

ScreenShown ScreenManager::MeaningOf(SCREENS id) {
    // GAMEOVER, CONSENT and NONE leave all three flags false.
    return ScreenShown{.startUp = id == SCREENS::LOADING, .home = id == SCREENS::MAINMENU, .board = id == SCREENS::INGAME};
}

Routine ScreenManager::CRShowScreenEvent(SCREENS id, Ref<Object> screen) {
    // Three frame ends: the new screen and what it started have settled before anyone reacts.
    co_await EndOfFrame();
    co_await EndOfFrame();
    co_await EndOfFrame();
    ScreenShownEvents::OnScreenShown.Raise(MeaningOf(id));
    ShowScreenEvent.Raise(id);
    // During the wait, or in a listener just called, another screen may have taken over. Comparing
    // the instance keeps a late routine for LOADING from marking MAINMENU as announced.
    if (current_ && screen && current_->screenObject == screen) {
        announced_ = true;
        TLOG_DEBUG("ScreenManager: " << EnumName(id) << " is ready");
    }
}

void ScreenManager::HideScreen(SCREENS id) {
    if (current_ && current_->sCREEN == id && current_->screenObject) DestroryScreen();
}

void ScreenManager::TryShowIntersitialAndScreen(SCREENS id) {
    if (id == SCREENS::MAINMENU || id == SCREENS::GAMEOVER) ShowScreen(id);
}

std::optional<ScreenData> ScreenManager::CurrentScreenDataObject() const { return current_; }

}  // namespace tessera
