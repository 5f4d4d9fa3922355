#include "app/game_scene.h"

#include <optional>
#include <string>

#include "app/ads_setup.h"
#include "app/economy_setup.h"
#include "app/game_commands.h"
#include "app/ingame_setup.h"
#include "app/power_up_setup.h"
#include "app/progression_setup.h"
#include "app/services_setup.h"
#include "app/shell_setup.h"
#include "app/theme_setup.h"
#include "shell/theme/theme_components.h"
#include "shell/theme/theme_manager.h"
#include "app/host.h"
#include "app/scenario.h"
#include "config/localization_service.h"
#include "board/board_look.h"
#include "board/camera_size.h"
#include "game/game_manager.h"
#include "game/holder_view.h"
#include "game/piece_supply.h"
#include "game/score_keeper.h"
#include "platform/object.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween.h"
#include "platform/wiring.h"
#include "play/camera_shake.h"
#include "play/clear_effects.h"
#include "play/effects_board.h"
#include "play/effects_look.h"
#include "play/effects_templates.h"
#include "game/object_pool.h"
#include "play/pool_templates.h"
#include "play/score_manager.h"
#include "play/vfx_manager.h"
#include "supply/drag_placement.h"
#include "supply/drop_landing.h"
#include "supply/touch_input.h"
#include "supply/pentomino_bar.h"
#include "supply/pentomino_holder.h"
#include "supply/rotation_holder.h"
#include "supply/supply_look.h"
#include "supply/supply_templates.h"
#include "supply/tap_to_turn_text.h"

namespace tessera {
namespace {

// The score manager as the controller's ScoreKeeper: no manager (a scene built without one)
// answers zero and keeps nothing.
class ScoreManagerKeeper : public ScoreKeeper {
public:
    int32_t CurrentScore() const override {
        ScoreManager* s = ScoreManager::Instance();
        return s ? s->Score : 0;
    }
    int32_t HighScore() const override {
        ScoreManager* s = ScoreManager::Instance();
        return s ? s->HighScore : 0;
    }
    int32_t PointsInFlight() const override {
        ScoreManager* s = ScoreManager::Instance();
        return s ? s->PointsInFlight() : 0;
    }
    void AddRestoredScore(int32_t amount) override {
        if (ScoreManager* s = ScoreManager::Instance()) s->AddScore(amount);
    }
    void ResetScore() override {
        if (ScoreManager* s = ScoreManager::Instance()) s->Reset();
    }
};


Object* Marker(const char* name, Vec3 at, Object* parent) {
    Object* o = Object::Create(name, parent);
    o->SetPosition(at);
    return o;
}

SpriteRenderer* Sprite(Object* o, const char* sprite, Vec2 size, int order, Color tint = Color::White()) {
    auto* r = o->AddComponent<SpriteRenderer>(sprite, size, order);
    r->color = tint;
    return r;
}

// A replayable scene animation: drives `setter` from `from` to `to`, kept by id.
void SceneAnimation(const char* id, Object* owner, float from, float to, float seconds, Ease ease,
                    std::function<void(float)> setter) {
    Tweens::Value(from, to, seconds, std::move(setter), owner).SetEase(ease).SetId(id).SetAutoKill(false).Pause();
}

// The bar and the rotate button as the controller's PieceSupply: a scene built without them has an
// empty bar and no button.
class BarSupply : public PieceSupply {
public:
    void BarPieces(std::vector<const PentominoHolderView*>& out) const override {
        if (pentominoBar* bar = pentominoBar::Instance()) {
            for (PentominoHolder* h : bar->Holders()) out.push_back(h);
        }
    }
    int32_t BarSlotCount() const override {
        pentominoBar* bar = pentominoBar::Instance();
        return bar ? static_cast<int32_t>(bar->DefaultPositionList().size()) : 0;
    }
    void CheckBarFit() override { pentominoBar::CheckPentominoCanBePlacedInGrid(); }
    void DestroyAllHolders() override {
        for (PentominoHolder* h : Scene::Current().FindAll<PentominoHolder>(true)) Object::Destroy(h->GetObject());
    }
    std::optional<int32_t> RotateUsesLeft() const override {
        RotationHolder* r = RotationHolder::Instance();
        if (!r) return std::nullopt;
        return r->RotateUsesLeft;
    }
    void SetRotateUsesLeftFromSave(int32_t uses) override {
        if (RotationHolder* r = RotationHolder::Instance()) {
            r->ApplyRotateUsesLeftFromSave(uses);
        } else {
            RotationHolder::RotateUsesLeftFromSave = uses;
        }
    }
    std::optional<Vec3> RotateButtonPosition() const override {
        // Only a rotate button on screen collects icons (there is none in Match3).
        RotationHolder* button = RotationHolder::Instance();
        if (!button || !button->GetObject()->ActiveInHierarchy()) return std::nullopt;
        pentominoBar* bar = pentominoBar::Instance();
        if (!bar || !bar->defaultRotationHolderPosition) return std::nullopt;
        return bar->defaultRotationHolderPosition->Position();
    }
};

void WireGameCore() {
    static BarSupply supply;
    Wired<PieceSupply>::Set(&supply);

    // Score and effects.
    // The score answers the controller through ScoreKeeper; the effects listen to its events.
    static ScoreManagerKeeper scoreKeeper;
    Wired<ScoreKeeper>::Set(&scoreKeeper);
    static ClearEffects clearEffects;
    Wired<GameEffects>::Set(&clearEffects);
}

}  // namespace

void BuildGameScene(Host& host, const GameSceneTuning& tuning) {
    // First: everything built after it may log.
    BuildAnalytics();
    // The stored language of this data folder (or the system's), before any text is made.
    LocalizationService::Restart();
    // Before anything themed: the cells, squares and effects read the theme's values as they are built.
    BuildThemes();
    BuildSettings();
    const Theme* theme = CurrentTheme();
    const float boardWidth = 20.0f;  // 10 cells at spacing 2
    // The mark of what a drop would clear lies over the squares it marks (their marks and labels
    // stay on top); cells are built per game, so this applies from the first board on.
    BoardLook::highlightOrder = BoardLook::squareOrder;

    // Camera: the reference spans exactly the screen width.
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = theme ? theme->cameraBackground : tuning.background;
    Object* reference = Object::Create("CameraSizeReference");
    SpriteRenderer* referenceSprite = Sprite(reference, "", {tuning.cameraWidth, 1}, -100, Color::Clear());
    camera->FitWidth(tuning.cameraWidth);  // right for the first frame too
    cameraObject->AddComponent<CameraSize>(referenceSprite);
    cameraObject->AddComponent<CameraShake>();

    // The theme's picture behind the game, taller than any phone's screen.
    Object* scenery = Object::Create("InGameBackground");
    scenery->SetPosition({0, 0, 8});
    Sprite(scenery, "white", {tuning.cameraWidth + 1, 2.4f * tuning.cameraWidth}, -30, tuning.background);
    scenery->AddComponent<ThemeBgInGame>();

    // Backdrop: a soft light behind the board and the bar.
    Object* glow = Object::Create("Backdrop");
    glow->SetPosition(tuning.boardCenter + Vec3{0, 0, 5});
    Sprite(glow, "glow", {40, 40}, -20, theme ? Color{1, 1, 1, 0.16f} : Color::FromHex(0x3A4A8C, 0.45f))->minQuality =
        EffectsLook::glowQuality;

    // The pool first: the controller and the holders take squares from it.
    Object* poolObject = Object::Create("ObjectPool");
    std::vector<ObjectToPool> poolRows = DefaultObjectToPools();
    UseEffectTemplates(poolRows);
    poolObject->AddComponent<ObjectPoolingManager>(std::move(poolRows));
    Object::Create("ScoreManager")->AddComponent<ScoreManager>();

    // Board anchor and frame.
    Object* gridPosition = Marker("GridPosition", tuning.boardCenter, nullptr);
    Object* frame = Object::Create("BoardFrame");
    frame->SetPosition(tuning.boardCenter + Vec3{0, 0, 2});
    const float frameSide = boardWidth + 2 * tuning.boardFrameMargin;
    SpriteRenderer* frameSprite = Sprite(frame, "board_frame", {frameSide, frameSide}, -5);
    frameSprite->nineSliceBorder = 52;
    frame->AddComponent<ThemeBgBoard>();
    Ref<Object> frameRef = frame;
    SceneAnimation("GridLineEffect", frame, 0.94f, 1.0f, 0.45f, Ease::OutBack, [frameRef](float v) {
        if (frameRef) frameRef->SetLocalScale(v);
    });

    Object* vfx = Object::Create("VFX");

    // The controller.
    Object* gmObject = Object::Create("GameManager");
    auto* gm = gmObject->AddComponent<GameManager>();
    // Right after the controller: the pointer is polled where the controller's frame begins.
    gmObject->AddComponent<TouchInput>();
    gmObject->AddComponent<DragPlacement>();
    gmObject->AddComponent<DropLanding>();
    gm->SetGridPosition(gridPosition);
    BoardEffectsOptions effectsOptions;
    effectsOptions.vfxObject = vfx;
    effectsOptions.backgroundObject = frame;
    BoardEffects fx = BuildBoardEffects(nullptr, gridPosition->Position(), effectsOptions);
    gm->SetVFX(fx.vfx ? fx.vfx->GetObject() : vfx);
    if (fx.vfx) {
        if (Object* o = fx.vfx->GridBGFlashMidObject.get()) o->AddComponent<ThemeGridBgFlashMidColor>();
        if (Object* o = fx.vfx->GridBGFlashHighObject.get()) o->AddComponent<ThemeGridBgFlashHighColor>();
        if (Object* o = fx.vfx->GridBGFlashGameOverObject.get()) o->AddComponent<ThemeGridBgFlashGameOverColor>();
    }
    if (theme) gm->SetGridDefaultColor(theme->gridDefaultColor);

    // The bar: slots, markers, panel, hint.
    Object* barObject = Object::Create("PieceBar");
    Object* panel = Object::Create("HolderSprite", barObject);
    panel->SetPosition(tuning.barPanelCenter + Vec3{0, 0, 3});
    SpriteRenderer* panelSprite = Sprite(panel, "panel_dark", tuning.barPanelSize, -6, Color{1, 1, 1, 0.92f});
    panelSprite->nineSliceBorder = 56;
    panel->AddComponent<ThemeBgInGameHolder>();
    Ref<SpriteRenderer> panelRef = panelSprite;
    SceneAnimation("HolderSprite", panel, 0.0f, 0.92f, 0.35f, Ease::OutQuad, [panelRef](float v) {
        if (panelRef) panelRef->color.a = v;
    });
    Object* sparkle = Object::Create("HolderParitcle", barObject);
    sparkle->SetPosition(tuning.barPanelCenter + Vec3{0, 0, 2.5f});
    SpriteRenderer* sparkleSprite = Sprite(sparkle, "glow", {26, 12}, -5, Color{0.6f, 0.75f, 1.0f, 0});
    sparkleSprite->minQuality = EffectsLook::glowQuality;
    sparkle->AddComponent<ThemeHolderLineEffectColor>();
    Ref<SpriteRenderer> sparkleRef = sparkleSprite;
    SceneAnimation("HolderParitcle", sparkle, 0.5f, 0.0f, 0.9f, Ease::OutQuad, [sparkleRef](float v) {
        if (sparkleRef) sparkleRef->color.a = v;
    });
    SceneAnimation("HolderLineEffect", sparkle, 0.22f, 0.0f, 0.3f, Ease::OutQuad, [sparkleRef](float v) {
        if (sparkleRef) sparkleRef->color.a = v;
    });

    Object* hintObject = Object::Create("TapToTurnText", barObject);
    hintObject->SetPosition(tuning.tapToTurnPosition + Vec3{0, 0, -1});
    auto* hintText = hintObject->AddComponent<WorldText>("", SupplyLook::tapToTurnSize, 5);
    hintText->color = SupplyLook::tapToTurnColor;
    auto* hint = hintObject->AddComponent<TapToTurnText>();

    auto* bar = barObject->AddComponent<pentominoBar>();
    for (size_t i = 0; i < tuning.slotsWithOutRotate.size(); ++i) {
        std::string name = "Slot" + std::to_string(i);
        bar->defaultPositionListWithOutRotate.emplace_back(Marker(name.c_str(), tuning.slotsWithOutRotate[i], barObject));
    }
    for (size_t i = 0; i < tuning.slotsWithRotate.size(); ++i) {
        std::string name = "RotateSlot" + std::to_string(i);
        bar->defaultPositionListWithRotate.emplace_back(Marker(name.c_str(), tuning.slotsWithRotate[i], barObject));
    }
    bar->holderTemplate = &PentominoHolderTemplate;
    bar->powerupHolderTemplate = &PowerupHolderTemplate;
    bar->defaultRotationHolderPosition = Marker("RotationHolderPosition", tuning.rotationHolderPosition, barObject);
    bar->defaultPowerupHolderPosition = Marker("PowerupHolderPosition", tuning.powerupHolderPosition, barObject);
    bar->defaultScoreMultiplerPosition = Marker("ScoreMultiplierPosition", tuning.scoreMultiplierPosition, barObject);
    bar->tapToTurnText = hint;
    hint->Refresh();
    gm->SetPolyominoHolder(barObject);
    if (ScoreManager* score = ScoreManager::Instance()) {
        Ref<Object> multiplierAt = bar->defaultScoreMultiplerPosition;
        score->defaultScoreMultiplerPosition = [multiplierAt] { return multiplierAt ? multiplierAt->Position() : Vec3{}; };
    }

    WireGameCore();
    RegisterGameCommands();

    BuildEconomy();
    BuildProgression();
    BuildPowerUps();
    ShellTemplates shellTemplates;
    AddInGameTemplates(shellTemplates);
    AddPowerUpTemplates(shellTemplates);
    AddServiceTemplates(shellTemplates);
    AddAdTemplates(shellTemplates);
    BuildShell(host, tuning, shellTemplates);
    BuildSound();
    // After the shell and the game controller: the main menu's listeners run in that order.
    BuildServices();
    BuildAds();
    Wiring::CheckComplete();
}

}  // namespace tessera
