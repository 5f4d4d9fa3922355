/*
 * Decides which tutorial help applies, shows a pointing hand for it and keeps the running step's
 * line of text in view. Screen changes and locator registrations lead to UpdateTutorial, which
 * raises the help event; a TutorialLocatorItem whose step matches answers by calling
 * SetTutorialItem on its button. Pointers for in-game steps are given as world positions and
 * projected onto pointerLayer each frame. There is one pointer at a time, and placing a new one
 * removes the old. The text is derived from the game's tutorial state, with events and LateUpdate
 * both refreshing it.
 */
#include "shell/tutorial_manager.h"

#include "config/localization_service.h"
#include "config/ui_localization.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "game/tutorial_progress.h"
#include "platform/log.h"
#include "platform/scene/camera.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/screen_ids.h"
#include "shell/screen_manager.h"

namespace tessera {
namespace {

constexpr float kPointerSize = 150;
// The fingertip of the hand pictures (tutorial_hand, tutorial_hand_down), as a pivot: the point
// it shows.
constexpr Vec2 kFingertip{46.0f / 128.0f, 1.0f - 8.0f / 128.0f};
// Pivots count y from the bottom: this hand's tip is at 0.0625, near its lower edge, while the
// upright hand's is at 0.9375.
constexpr Vec2 kFingertipDown{46.0f / 128.0f, 8.0f / 128.0f};
// On a button the hand points from below at its right end (a mode button's play arrow); on a
// button low on the screen it points down at its top from above, so it stays on the screen.
constexpr Vec2 kOnButton{0.9f, 0.3f};
constexpr Vec2 kOnLowButton{0.5f, 0.85f};
// A share of the screen height, counted downwards from the top: on a screen 1000 high, a button
// centred below 800 is low.
constexpr float kLowOnScreen = 0.8f;

// Keeps a pointer over a world position, or moving between two, on its UI layer.
class TutorialPointerMotion : public Component {
public:
    // The point shown is from + (to - from) * t. A resting pointer has equal ends, so t has no
    // effect on it.
    Vec3 from{};
    Vec3 to{};
    float t = 0;

    void LateUpdate() override { Place(); }

    // Projects the world point to the screen and then into the parent's local space. If the camera
    // or a rectangle is missing, the pointer stays where it was until a later frame succeeds.
    void Place() {
        Object* self = GetObject();
        Object* parent = self->Parent();
        Camera* camera = Camera::Main();
        RectTransform* own = self->GetComponent<RectTransform>();
        RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
        if (!camera || !own || !parentRect) return;
        // A parent created in this frame may have no rectangle yet, so a layout pass is forced.
        // The test is repeated below because that pass may still leave it without one.
        if (!parentRect->IsLaidOut()) UILayout::UpdateAll();
        const Vec3 at = from + (to - from) * t;
        Vec2 local;
        if (!parentRect->IsLaidOut() || !parentRect->ScreenToLocal(camera->WorldToScreen(at), local)) return;
        const Rect& p = parentRect->rect();
        // With both anchors at the bottom left, the position counts from that corner, so the
        // rectangle's origin is subtracted: local x 100 in a parent starting at -540 gives 640.
        own->SetAnchors(UIAnchor::BottomLeft, UIAnchor::BottomLeft);
        own->SetAnchoredPosition({local.x - p.x, local.y - p.y});
    }
};

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void TutorialManager::Awake() {
    // An instance that fails to claim the slot subscribes to nothing and builds no text.
    if (!ClaimInstance()) return;
    TutorialProgress::Get().Load();
    // A loading screen has no help of its own; updating for it would raise NONE and could remove
    // the pointer in passing.
    subscriptions_ += ScreenEvents::ShowScreenEvent.Subscribe([this](SCREENS s) {
        if (s != SCREENS::LOADING) UpdateTutorial();
        RefreshText();
    });
    // Each step begins with no power-up chosen, so a choice left from before cannot skip the "tap"
    // line of the power-up step.
    subscriptions_ += GameManager::OnTutorialStepStarted.Subscribe([this](TUTState) {
        powerUpSelected_ = false;
        RefreshText();
    });
    subscriptions_ += GameManager::OnTutorialRotateStepStarted.Subscribe([this](ROTATE_TUTState) { RefreshText(); });
    subscriptions_ += GameManager::OnTutorialFinshed.Subscribe([this](TUT_STEP) {
        RemovePointer();
        RefreshText();
    });
    subscriptions_ += GameManager::OnGameReset.Subscribe([this](const GameReset&) { RefreshText(); });
    subscriptions_ += PowerUpEvents::PowerUpSelected.Subscribe([this](PowerUpType) {
        powerUpSelected_ = true;
        RefreshText();
    });
    subscriptions_ += GameManager::OnPowerUpExcecuted.Subscribe([this] {
        powerUpSelected_ = false;
        RefreshText();
    });
    // Needs pointerLayer to be set already: this is the only call, so without a layer there is no
    // text panel for the whole run.
    BuildText();
}

// The handlers capture a bare `this`, so they must be gone before the manager is.
void TutorialManager::OnDestroy() {
    subscriptions_.Clear();
    ReleaseInstance();
}

// ---- which help ----------------------------------------------------------------------------

TUT_STEP TutorialManager::GetUserHelpState() const {
    // Without a screen manager or a current screen the answer is NONE. Without a game manager the
    // progress is still asked, with GameMode::None.
    ScreenManager* sm = ScreenManager::Instance();
    const std::optional<ScreenData> current = sm ? sm->CurrentScreenDataObject() : std::nullopt;
    const SCREENS screen = current ? current->sCREEN : SCREENS::NONE;
    if (screen == SCREENS::MAINMENU) return TutorialProgress::Get().MainMenuHelp();
    if (screen != SCREENS::INGAME) return TUT_STEP::NONE;
    GameManager* gm = GameManager::Instance();
    return TutorialProgress::Get().InGameHelp(gm ? gm->CurrGameMode() : GameMode::None);
}

void TutorialManager::SaveTutStep(TUT_STEP step) { TutorialProgress::Get().SaveTutStep(step); }

// Subscribes before updating, so the new listener hears the current help at once instead of at the
// next screen change. The other listeners hear it again too, and the callback runs before the
// caller has the returned subscription.
Subscription TutorialManager::RegisterTut(std::function<void(TUT_STEP)> action) {
    Subscription s = UpdateTutStateEvent.Subscribe(std::move(action));
    UpdateTutorial();
    return s;
}

// Unsubscribes first, so the leaving listener is not called while the remaining ones are told the
// current help.
void TutorialManager::UnRegisterTut(Subscription& subscription) {
    subscription.Unsubscribe();
    UpdateTutorial();
}

void TutorialManager::UpdateTutorial() {
    const TUT_STEP s = GetUserHelpState();
    // In a game the controller places the pointer itself; the screen's help does not move it.
    GameManager* gm = GameManager::Instance();
    // During a running tutorial NONE leaves the pointer alone, though the event below is still
    // raised with NONE.
    if (s == TUT_STEP::NONE && !(gm && gm->TutRunning())) RemovePointer();
    UpdateTutStateEvent.Raise(s);
}

// ---- the pointer ---------------------------------------------------------------------------

Object* TutorialManager::CreatePointer(Object* parent) {
    RemovePointer();
    if (!parent) return nullptr;
    UIImage* hand = CreateUIImage(parent, "TutorialPointer", "tutorial_hand");
    // The hand lies over the control it points at, so it must let touches through.
    hand->raycastTarget = false;
    RectTransform* rt = hand->rectTransform();
    rt->SetSize({kPointerSize, kPointerSize});
    // With the pivot on the fingertip, whatever position is set later is where the tip lands, not
    // the picture's centre.
    rt->SetPivot(kFingertip);
    pointer_ = hand->GetObject();
    return hand->GetObject();
}

// A null location only removes the pointer. The hand becomes a child of the button, so it moves
// and hides with it.
void TutorialManager::SetTutorialItem(Object* location) {
    RemovePointer();
    if (!location) return;
    Object* hand = CreatePointer(location);
    if (!hand) return;
    RectTransform* rt = hand->GetComponent<RectTransform>();
    bool low = false;
    if (RectTransform* target = location->GetComponent<RectTransform>()) {
        // The button's screen centre means nothing before layout. If it still has none, the button
        // counts as not low and gets the upright hand.
        if (!target->IsLaidOut()) UILayout::UpdateAll();
        const Vec2 screen = Camera::ScreenSize();
        low = target->IsLaidOut() && screen.y > 0 && target->ScreenCenter().y > kLowOnScreen * screen.y;
    }
    const Vec2 anchor = low ? kOnLowButton : kOnButton;
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition({0, 0});
    if (low) {
        if (auto* image = hand->GetComponent<UIImage>()) image->sprite = "tutorial_hand_down";
        rt->SetPivot(kFingertipDown);
    }
    // A small tap in place, so the eye finds it.
    const float tap = low ? 18.0f : -18.0f;
    // The hand draws back 18 units from the button and returns, 0.6 s each way: down for the
    // upright hand, up for the one above a low button.
    Ref<RectTransform> rtRef = rt;
    Tweens::Value(0.0f, 1.0f, 0.6f, [rtRef, tap](float v) {
        if (rtRef) rtRef->SetAnchoredPosition({0, tap * v});
    }, hand).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void TutorialManager::SetTutorialItem(Vec3 position) { SetTutorialItem(position, position); }

void TutorialManager::SetTutorialItem(Vec3 startLocation, Vec3 endLocation) {
    RemovePointer();
    Object* hand = CreatePointer(pointerLayer.get());
    if (!hand) {
        TLOG_ERROR("TutorialManager: no pointer layer; the pointer is not shown");
        return;
    }
    auto* motion = hand->AddComponent<TutorialPointerMotion>();
    // Both ends are set before Place, so the hand is already in position in its first frame and
    // does not wait for LateUpdate.
    motion->from = startLocation;
    motion->to = endLocation;
    motion->Place();
    // Only x and y count: ends that differ in z alone make a resting pointer, and PointerMoves()
    // stays false.
    if (startLocation.x == endLocation.x && startLocation.y == endLocation.y) return;
    pointerMoves_ = true;
    Ref<TutorialPointerMotion> ref = motion;
    // Starts slowly, then jumps back to the start on each loop, which shows the direction of the
    // drag. Halfway through the 1.2 s, t is only about 0.29.
    Tweens::Value(0.0f, 1.0f, kPointerMoveSeconds, [ref](float v) {
        if (ref) ref->t = v;
    }, hand).SetEase(Ease::InSine).SetLoops(-1, LoopType::Restart);
}

void TutorialManager::RemovePointer() {
    if (Object* o = pointer_.get()) {
        // Gone from this frame on (it may be replaced in the same frame).
        o->SetActive(false);
        // The references are cleared below, so CurrentPointer() gives null straight after this
        // call.
        Object::Destroy(o);
    }
    pointer_.reset();
    pointerMoves_ = false;
}

// ---- the step's text -----------------------------------------------------------------------

void TutorialManager::BuildText() {
    Object* layer = pointerLayer.get();
    if (!layer) return;
    UIImage* panel = CreateUIPanel(layer, "TutorialText", "panel_dark", Color{1, 1, 1, 0.92f});
    panel->SetNineSlice(56, 0.6f);
    panel->raycastTarget = false;
    // In the bar, under the step's piece: where the player looks, and off the board.
    panel->rectTransform()->Place(UIAnchor::Bottom, {0, 290}, {960, 92});
    UILabel* label = CreateUILabel(panel->GetObject(), "Label", "", 44, Color::White());
    label->bold = true;
    label->rectTransform()->Stretch(24, 10, 24, 10);
    textPanel_ = panel->GetObject();
    textLabel_ = label;
    // Starts hidden, which agrees with the empty shownKey_; RefreshText shows it once a step has a
    // line.
    panel->GetObject()->SetActive(false);
}

// Chosen by mode and step, and in MatchLine's third step also by the rotate sub-step. So tut3 with
// rotate_btn gives kTapTurnButton in MatchLine, but kTwoColours in another mode, whatever the
// sub-step.
std::string TutorialManager::StepTextKey() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->TutRunning() || !gm->CurrentTutorialData()) return {};
    const bool matchLine = gm->CurrGameMode() == GameMode::MatchLine;
    switch (gm->GetTUTState()) {
        case TUTState::Tut1: return matchLine ? TutorialTexts::kDragToCells : TutorialTexts::kThreeOfAColour;
        case TUTState::tut2: return matchLine ? TutorialTexts::kTwoLines : TutorialTexts::kBiggerGroup;
        case TUTState::tut3:
            if (!matchLine) return TutorialTexts::kTwoColours;
            switch (gm->GetRotateTUTState()) {
                case ROTATE_TUTState::rotate_btn: return TutorialTexts::kTapTurnButton;
                case ROTATE_TUTState::rotate_mino: return TutorialTexts::kTapPiece;
                case ROTATE_TUTState::dragMino: return TutorialTexts::kDragTurned;
                case ROTATE_TUTState::none: return {};
            }
            return {};
        // Two lines share this step: tap the power-up, then drag it once PowerUpSelected has been
        // raised.
        case TUTState::powerup_tut: return powerUpSelected_ ? TutorialTexts::kDragPowerUp : TutorialTexts::kTapPowerUp;
        case TUTState::none: return {};
    }
    return {};
}

std::string TutorialManager::StepText() const {
    const std::string key = StepTextKey();
    return key.empty() ? std::string() : LocalizationService::Instance().GetTextByKey(key);
}

void TutorialManager::RefreshText() {
    const std::string key = StepTextKey();
    // Runs every frame, so it leaves early when nothing changed. The panel's own state is compared
    // as well, so a panel switched on or off elsewhere is put right even with the same key.
    if (key == shownKey_ && textPanel_ && textPanel_->ActiveSelf() == !key.empty()) return;
    shownKey_ = key;
    // With an empty key the label keeps its old text, which is hidden with the panel.
    if (textLabel_ && !key.empty()) Localize(textLabel_.get(), key);
    if (textPanel_) textPanel_->SetActive(!key.empty());
}

void TutorialManager::LateUpdate() {
    // The step changes at moments no event marks (a step's end, a step left), so the line
    // follows the state itself.
    RefreshText();
}

// ---- TutorialLocatorItem -------------------------------------------------------------------

void TutorialLocatorItem::OnEnable() {
    // Without a manager the item stays unregistered until it is enabled again.
    TutorialManager* tm = TutorialManager::Instance();
    if (!tm) return;
    Ref<TutorialLocatorItem> self = this;
    // RegisterTut may call this back before registration_ is assigned, so UpdateTutorial must not
    // rely on that field.
    registration_ = tm->RegisterTut([self](TUT_STEP step) {
        if (self) self->UpdateTutorial(step);
    });
}

void TutorialLocatorItem::OnDisable() {
    if (TutorialManager* tm = TutorialManager::Instance()) {
        tm->UnRegisterTut(registration_);
    } else {
        // The event is static and outlives the manager, so the subscription has to end here as
        // well.
        registration_.Unsubscribe();
    }
}

// NONE is tested first because an item left at its default step would otherwise match "no help"
// and claim the pointer.
void TutorialLocatorItem::UpdateTutorial(TUT_STEP step) {
    if (step == TUT_STEP::NONE || step != tutStep) return;
    if (TutorialManager* tm = TutorialManager::Instance()) tm->SetTutorialItem(GetObject());
}

}  // namespace tessera
