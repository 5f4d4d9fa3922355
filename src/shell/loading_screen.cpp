/*
 * Keeps the loading screen up for a set delay, waits for the sign-in to settle or time out, then
 * fades out and switches to the main menu. LoadingScreen ends by activating outAnimObject;
 * ScreenExitAnimation starts the fade from its OnEnable and calls SwitchToScreen at the end. That
 * object has to be built inactive, or the exit would begin at once.
 */
#include "shell/loading_screen.h"

#include "config/ui_localization.h"
#include "online/playfab_manager.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/shell_look.h"
#include "shell/shell_scene_data.h"
#include "shell/switch_to_screen.h"

namespace tessera {

// A failed sign-in ends the wait just as a successful one does, and so does a missing manager;
// otherwise both would hold the screen until the time limit.
bool LoadingScreen::SignInFinished() {
    PlayFabManager* pf = PlayFabManager::Instance();
    return !pf || pf->IsLoggedIn() || pf->IsLogInFailed();
}

void LoadingScreen::OnEnable() { StartRoutine(SwitchToMainMenu()); }

Routine LoadingScreen::SwitchToMainMenu() {
    co_await Wait(delayToSwitchScreen);
    if (!SignInFinished()) {
        // The limit counts from the end of the first delay: with a delay of 1 and a limit of 5,
        // the screen stays about 6 seconds at most before the fade.
        const double giveUpAt = Time::realtimeSinceStartup() + maxSignInWait;
        auto finished = [giveUpAt] { return SignInFinished() || Time::realtimeSinceStartup() >= giveUpAt; };
        co_await Until(finished);
    }
    if (outAnimObject) outAnimObject->SetActive(true);
}

void ScreenExitAnimation::OnEnable() {
    Object* target = fadeTarget.get();
    if (!target) target = GetObject()->Parent();
    auto* group = target ? target->GetComponent<UICanvasGroup>() : nullptr;
    if (target && !group) group = target->AddComponent<UICanvasGroup>();
    Ref<SwitchToScreen> switcher = GetObject()->GetComponent<SwitchToScreen>();
    auto done = [switcher] {
        if (switcher) switcher->ToScreen();
    };
    // With nothing to fade or no duration the switch is made directly, so the player is not left
    // on this screen.
    if (!group || seconds <= 0) {
        done();
        return;
    }
    Ref<UICanvasGroup> groupRef = group;
    // Turned off before the fade begins, so the content takes no input while it is leaving.
    group->interactable = false;
    Tweens::Value(1, 0, seconds, [groupRef](float a) { if (groupRef) groupRef->alpha = a; }, GetObject())
        .SetEase(Ease::InQuad)
        .OnComplete(done);
}

Object* LoadingScreenTemplate(Object* parent) {
    Object* root = BuildScreenRoot(parent, "LoadingScreen");
    auto* screen = root->AddComponent<LoadingScreen>();
    screen->delayToSwitchScreen = ShellSceneData::Get().delayToSwitchScreen;
    screen->maxSignInWait = ShellSceneData::Get().maxSignInWait;

    Object* content = CreateUIObject("Content", root);
    // Still, so that it reads in the moment the screen is up (the main menu plays the entrance).
    BuildGameLogo(content, {0, 180});

    // Three squares that hop in turn under the title while the game starts.
    Object* dots = CreateUIObject("LoadingDots", content);
    dots->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, -260}, {300, 90});
    const char* sprites[] = {"mino_5", "mino_4", "mino_3"};
    for (int i = 0; i < 3; ++i) {
        UIImage* sq = CreateUIImage(dots, "Dot" + std::to_string(i), sprites[i]);
        sq->rectTransform()->Place(UIAnchor::Center, {static_cast<float>(i - 1) * 100, 0}, {70, 70});
        sq->raycastTarget = false;
        // The squares rest at -100, 0 and 100 and start 0, 0.15 and 0.3 seconds in. Yoyo brings
        // each back down, so a full hop takes 0.6 seconds.
        Tweens::MoveLocal(sq->GetObject(), {static_cast<float>(i - 1) * 100, 36, 0}, 0.3f)
            .SetDelay(0.15f * static_cast<float>(i))
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    UILabel* loading = Localize(CreateUILabel(content, "LoadingText", "", 48, ShellLook::MutedOnDark()), "loading");
    loading->rectTransform()->Place(UIAnchor::Center, {0, -370}, {600, 70});

    Object* out = CreateUIObject("LoadingOut", root);
    auto* exit = out->AddComponent<ScreenExitAnimation>();
    exit->fadeTarget = content;
    exit->seconds = ShellSceneData::Get().loadingFadeSeconds;
    out->AddComponent<SwitchToScreen>(SCREENS::MAINMENU);
    out->SetActive(false);
    screen->outAnimObject = out;
    return root;
}

}  // namespace tessera
