/*
 * Works from a clear's size to a fixed row of feedback and then plays that row. The
 * squares-removed event stores the count and calls CheerUp, which gets the row from FeedbackFor
 * and starts its text, flash, sound and glow. The texts come from four lists that
 * OnChangeLocalization fills, so it has to run before the first clear. Event subscriptions last
 * from OnEnable to OnDisable, while the shared instance pointer lasts from Awake to OnDestroy.
 */
#include "play/vfx_manager.h"

#include "config/localization_service.h"
#include "game/game_manager.h"
#include "game/game_sounds.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween.h"
#include "platform/wiring.h"
#include "play/camera_shake.h"
#include "play/effects_particles.h"
#include "play/effects_templates.h"
#include "game/object_pool.h"

namespace tessera {
namespace {

// Rounds up, so a part of a row counts as a line: with 10 columns, 20 squares give 2 and 19 also
// give 2. The fallback of 10 serves when there is no manager or it reports no columns, and keeps
// the division away from zero.
int32_t LinesOf(int32_t squares) {
    GameManager* gm = GameManager::Instance();
    const int32_t rowLength = gm && gm->NumberOfColumns() > 0 ? gm->NumberOfColumns() : 10;
    if (squares <= 0) return 0;
    return squares / rowLength + (squares % rowLength != 0 ? 1 : 0);
}

}  // namespace

// The tests run from small to large and the last return of each mode takes whatever is bigger.
// MatchLine with 10 columns and 25 squares makes 3 lines: a Mid text, the High flash, CLEAR_3 and
// the border glow.
VFXManager::Feedback VFXManager::FeedbackFor(GameMode mode, int32_t n) {
    using L = CheerUpLevel;
    if (mode == GameMode::Match3) {
        // A default Feedback has no text, flash, sound or glow, so CheerUp then does nothing.
        if (n < 3) return {};
        if (n == 3) return {std::nullopt, Flash::None, "CLEAR_1", false};
        if (n == 4) return {L::Low, Flash::None, "CLEAR_1", true};
        if (n == 5) return {L::Mid, Flash::Mid, "CLEAR_2", true};
        if (n == 6) return {L::Mid, Flash::Mid, "CLEAR_3", true};
        if (n == 7) return {L::High, Flash::High, "CLEAR_4", true};
        if (n == 8) return {L::High, Flash::High, "CLEAR_5", true};
        // From 9 squares up only the text level rises; flash and sound stay those of 8.
        return {L::Extraordinary, Flash::High, "CLEAR_5", true};
    }
    if (mode == GameMode::MatchLine) {
        const int32_t lines = LinesOf(n);
        if (lines <= 0) return {};
        if (lines == 1) return {std::nullopt, Flash::None, "CLEAR_1", false};
        if (lines == 2) return {L::Low, Flash::High, "CLEAR_2", true};
        if (lines == 3) return {L::Mid, Flash::High, "CLEAR_3", true};
        if (lines == 4) return {L::High, Flash::High, "CLEAR_4", true};
        return {L::Extraordinary, Flash::High, "CLEAR_5", true};
    }
    // Other modes get no feedback.
    return {};
}

void VFXManager::Awake() {
    instance_ = this;
    // Loaded now so a clear in the first frame has its texts.
    OnChangeLocalization();
}

void VFXManager::Start() { OnChangeLocalization(); }

void VFXManager::OnEnable() {
    // The handlers capture this, so they must be dropped before the object goes; OnDisable does
    // that. The count is stored first because CheerUp takes only the mode and reads the size from
    // the member.
    gameSubscriptions_ += GameManager::OnSquaresRemoved.Subscribe([this](const SquaresRemoved& e) {
        matchColorCount = e.squares;
        CheerUp(e.mode);
    });
    gameSubscriptions_ += GameManager::PlayerDied.Subscribe([this] { GameOverFX(); });
    localizationSubscription_ = LocalizationService::OnChangeLocalization.Subscribe([this] { OnChangeLocalization(); });
    OnChangeLocalization();  // the language may have changed while it was disabled
}

void VFXManager::OnDisable() {
    localizationSubscription_.Unsubscribe();
    gameSubscriptions_.Clear();
}

void VFXManager::OnDestroy() {
    // A newer manager may have taken the pointer in its own Awake; it must not be cleared by the
    // older one.
    if (instance_.get() == this) instance_.reset();
}

// Each list is built anew and replaced whole, so the repeated calls from Awake, Start and OnEnable
// add no duplicates.
void VFXManager::OnChangeLocalization() {
    auto load = [](CheerUpLevel level) {
        std::vector<std::string> texts;
        for (const std::string& key : CheerUpKeys(level)) texts.push_back(Translate(key));
        return texts;
    };
    lowCheerUps = load(CheerUpLevel::Low);
    midCheerUps = load(CheerUpLevel::Mid);
    highCheerUps = load(CheerUpLevel::High);
    extraordinaryCheerUps = load(CheerUpLevel::Extraordinary);
}

// The reference points at a member list that the next reload replaces, so use it at once.
const std::vector<std::string>& VFXManager::TextsOf(CheerUpLevel level) const {
    switch (level) {
        case CheerUpLevel::Low: return lowCheerUps;
        case CheerUpLevel::Mid: return midCheerUps;
        case CheerUpLevel::High: return highCheerUps;
        case CheerUpLevel::Extraordinary: return extraordinaryCheerUps;
    }
    return lowCheerUps;
}

void VFXManager::Activate(Object* flash) {
    if (!flash) return;
    // A flash still showing from the last clear starts over.
    if (flash->ActiveSelf()) flash->SetActive(false);
    flash->SetActive(true);
}

void VFXManager::CheerUp(GameMode mode) {
    const Feedback fb = FeedbackFor(mode, matchColorCount);
    if (fb.text) {
        const std::vector<std::string>& texts = TextsOf(*fb.text);
        // An empty list only skips the text; the flash, sound and glow below still play.
        if (!texts.empty()) ShowCheerUpText(texts[static_cast<size_t>(Random::Range(0, static_cast<int>(texts.size())))]);
    }
    if (fb.flash == Flash::Mid) Activate(GridBGFlashMidObject.get());
    if (fb.flash == Flash::High) Activate(GridBGFlashHighObject.get());
    if (fb.sound) Wired<GameSounds>::Get().PlaySfx(fb.sound);
    if (fb.borderGlow) Tweens::Restart(kBorderGlowLineClear);
}

void VFXManager::ShowCheerUpText(const std::string& text) {
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    if (!pool) {
        TLOG_ERROR("VFXManager: no object pool; no cheer-up text");
        return;
    }
    Object* o = pool->Get(ObjectPoolType::CHEERUP_TEXT);
    if (!o) return;
    // Position and text are set while the object is still to be activated, so it does not appear
    // with those of its last use.
    o->SetPosition(GetObject()->Position() + cheerUpOffset);
    if (auto* cheer = o->GetComponent<CheerUpText>()) {
        cheer->SetText(text);
    } else if (auto* label = o->GetComponent<WorldText>()) {
        label->text = text;
    }
    // An object with a PoolObject is activated through it. One without is switched on here and
    // handed to the pool with its display time.
    if (auto* self = o->GetComponent<PoolObject>()) {
        self->EnableAndSetActive();
    } else {
        o->SetActive(true);
        pool->ReturnToPool(ObjectPoolType::CHEERUP_TEXT, o, EffectDelays::cheerUpSeconds);
    }
}

void VFXManager::GameOverFX() {
    Activate(GridBGFlashGameOverObject.get());
    Tweens::Restart(kBorderGlowGameOver);
    // Without a camera shaker the flash and glow still play.
    if (CameraShake* shaker = CameraShake::instance()) shaker->ShakeN(kGameOverShakeDuration, kGameOverShakeAmount);
}

void VFXManager::SetGridBgFlashColor(const GridBgFlashColor& colors) {
    auto apply = [](Object* o, Color c, float peak) {
        if (!o) return;
        // The theme's alpha is scaled by the flash's peak: 0.5 with a peak of 0.4 gives 0.2. The
        // colour is a copy, so the theme's own value stays as it was and applying it again does
        // not dim it further.
        c.a *= peak;
        // A fading flash takes the colour as its base; the sprite is coloured directly only when
        // there is no EffectFade.
        if (auto* fade = o->GetComponent<EffectFade>()) {
            fade->SetBaseColor(c);
        } else if (auto* sprite = o->GetComponent<SpriteRenderer>()) {
            sprite->color = c;
        }
    };
    apply(GridBGFlashMidObject.get(), colors.flashMidColor, EffectsLook::flashMidAlpha);
    apply(GridBGFlashHighObject.get(), colors.flashHighColor, EffectsLook::flashHighAlpha);
    apply(GridBGFlashGameOverObject.get(), colors.flashGameOverColor, EffectsLook::flashGameOverAlpha);
}

}  // namespace tessera
