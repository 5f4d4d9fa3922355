#pragma once
// VFXManager: the feedback a clear gets, scaled by its size (an encouraging text, a flash of
// the board background, a glow along the board's border, a clear sound), and the game-over
// effect.
//
// While enabled it listens to the controller: the squares of a clear gone
// (GameManager::OnSquaresRemoved) set matchColorCount and call CheerUp() with the mode of the
// game they went in; the game-over sequence (GameManager::PlayerDied) calls GameOverFX(). Sounds
// go out through the wired GameSounds by SFX value name ("CLEAR_1" ... "CLEAR_5"); the cheer-up
// texts come from the localisation table and are read again when the language changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "play/cheer_up_texts.h"
#include "play/effects_look.h"

namespace tessera {

class VFXManager : public Component {
public:
    static constexpr const char* kBorderGlowLineClear = "BorderGlow_LineClear";
    static constexpr const char* kBorderGlowGameOver = "BorderGlow_GameOver";
    static constexpr float kGameOverShakeDuration = 0.15f;
    static constexpr float kGameOverShakeAmount = 0.78f;

    // The last created effects manager.
    static VFXManager* Instance() { return instance_.get(); }

    // Board background flashes; each ends its own display once activated.
    Ref<Object> GridBGFlashMidObject;
    Ref<Object> GridBGFlashHighObject;
    Ref<Object> GridBGFlashGameOverObject;
    // Squares in the last clear; set before CheerUp().
    int32_t matchColorCount = 0;
    // The cheer-up texts of each level, in key order.
    std::vector<std::string> lowCheerUps;
    std::vector<std::string> midCheerUps;
    std::vector<std::string> highCheerUps;
    std::vector<std::string> extraordinaryCheerUps;
    // Where a cheer-up text appears, from this object (which sits on the board's centre).
    Vec3 cheerUpOffset{0, 2.5f, 0};

    enum class Flash { None, Mid, High };
    struct Feedback {
        std::optional<CheerUpLevel> text;
        Flash flash = Flash::None;
        const char* sound = nullptr;  // SFX value name, or none
        bool borderGlow = false;
        bool operator==(const Feedback&) const = default;
    };
    // What a clear of n squares gets in a mode (MatchLine counts lines: n ÷ 10 rounded up).
    static Feedback FeedbackFor(GameMode mode, int32_t n);

    // Feedback for the clear of matchColorCount squares in a game of `mode`.
    void CheerUp(GameMode mode);
    // Game-over flash, the "BorderGlow_GameOver" animation and a horizontal jolt.
    void GameOverFX();
    // Reloads the cheer-up texts (the language changed).
    void OnChangeLocalization();
    // The active theme's flash colours.
    void SetGridBgFlashColor(const GridBgFlashColor& colors);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const std::vector<std::string>& TextsOf(CheerUpLevel level) const;
    static void Activate(Object* flash);
    void ShowCheerUpText(const std::string& text);

    inline static Ref<VFXManager> instance_;
    Subscription localizationSubscription_;
    SubscriptionBag gameSubscriptions_;  // the controller's clears and game over, while enabled
};

}  // namespace tessera
