/*
 * Shows the board's background and plays its particle tweens when a grid is generated, and hides
 * it when a game is prepared or a screen without the board appears. The subscriptions last from
 * Awake to OnDestroy.
 */
#include "play/grid_background.h"

#include "game/game_manager.h"
#include "game/screen_shown.h"
#include "platform/tween.h"

namespace tessera {

void GridBackground::Awake() {
    subscriptions_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) {
        if (now == GameState::Prepare) Hide();
    });
    subscriptions_ += GameManager::OnGridGenerated.Subscribe([this] { Show(); });
    subscriptions_ += ScreenShownEvents::OnScreenShown.Subscribe([this](const ScreenShown& shown) {
        if (!shown.board) {
            // The tweens are not rewound here; the next Show does that.
            if (Object* bg = gridBackground.get()) bg->SetActive(false);
        }
    });
}

void GridBackground::OnDestroy() { subscriptions_.Clear(); }

void GridBackground::RewindAnimations() {
    Tweens::Rewind(kScaleAnimation);
    Tweens::Rewind(kParticles1);
    Tweens::Rewind(kParticles3);
}

void GridBackground::Hide() {
    if (Object* bg = gridBackground.get()) bg->SetActive(false);
    RewindAnimations();
}

void GridBackground::Show() {
    if (Object* bg = gridBackground.get()) bg->SetActive(true);
    // Rewinding first restarts the tweens even when no Hide came before.
    RewindAnimations();
    Tweens::Play(kParticles1);
    Tweens::Play(kParticles3);
}

}  // namespace tessera
