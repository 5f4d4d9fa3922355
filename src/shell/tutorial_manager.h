#pragma once
// TutorialManager: the guide of new players. One instance for the whole run (TutorialManager::
// Instance()). It reads the completed steps when it is created (TutorialProgress), answers which
// help to show on the screen now on show, and owns the pointing hand: on a button (the main
// menu's mode buttons carry a TutorialLocatorItem each, the power-up button, the rotate button),
// resting at a world position, or moving from one world position to another over 1.2 s forever.
// While an in-game tutorial step runs it also shows the step's line of text.
//
// A pointer at a world position lives on `pointerLayer`, a UI object above the screens and
// below the dialogs, and follows that position if the window changes size.
#include <functional>
#include <string>

#include "config/game_enums.h"
#include "game/tutorial_enums.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/single_instance.h"

namespace tessera {

class UILabel;

// The keys of the tutorials' texts in the localisation table, one per step or sub-step.
struct TutorialTexts {
    static constexpr const char* kDragToCells = "tutorialDragToCells";
    static constexpr const char* kTwoLines = "tutorialTwoLines";
    static constexpr const char* kThreeOfAColour = "tutorialThreeOfAColour";
    static constexpr const char* kBiggerGroup = "tutorialBiggerGroup";
    static constexpr const char* kTwoColours = "tutorialTwoColours";
    static constexpr const char* kTapTurnButton = "tutorialTapTurnButton";
    static constexpr const char* kTapPiece = "tutorialTapPiece";
    static constexpr const char* kDragTurned = "tutorialDragTurned";
    static constexpr const char* kTapPowerUp = "tutorialTapPowerUp";
    static constexpr const char* kDragPowerUp = "tutorialDragPowerUp";
};

class TutorialManager : public Component, public SingleInstance<TutorialManager> {
public:
    // The help to show now (GetUserHelpState), raised by UpdateTutorial.
    inline static Event<TUT_STEP> UpdateTutStateEvent;
    static constexpr float kPointerMoveSeconds = 1.2f;

    // Scene set-up: where pointers at world positions and the step text live.
    Ref<Object> pointerLayer;

    // The help for the screen on show and the game's mode.
    TUT_STEP GetUserHelpState() const;
    void SaveTutStep(TUT_STEP step);
    // Listens to UpdateTutStateEvent (the subscription ends the listening), then UpdateTutorial.
    Subscription RegisterTut(std::function<void(TUT_STEP)> action);
    void UnRegisterTut(Subscription& subscription);
    // NONE removes the pointer; then UpdateTutStateEvent with the help to show.
    void UpdateTutorial();

    // Each replaces the pointer there is.
    void SetTutorialItem(Object* location);
    void SetTutorialItem(Vec3 position);
    void SetTutorialItem(Vec3 startLocation, Vec3 endLocation);
    void RemovePointer();
    // The live pointer, or null.
    Object* CurrentPointer() const { return pointer_.get(); }
    // The live pointer travels from one position to another (the drag it teaches).
    bool PointerMoves() const { return pointer_ && pointerMoves_; }
    // The key of the line of text to show now, or empty; the text itself in the current language.
    std::string StepTextKey() const;
    std::string StepText() const;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    Object* CreatePointer(Object* parent);
    void RefreshText();
    void BuildText();

    Ref<Object> pointer_;
    Ref<Object> textPanel_;
    Ref<UILabel> textLabel_;
    bool powerUpSelected_ = false;
    bool pointerMoves_ = false;
    std::string shownKey_;
    SubscriptionBag subscriptions_;
};

// A marker on a button: while it is enabled the pointer goes onto the button whenever the help to
// show is its step.
class TutorialLocatorItem : public Component {
public:
    explicit TutorialLocatorItem(TUT_STEP step = TUT_STEP::NONE) : tutStep(step) {}
    TUT_STEP tutStep;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateTutorial(TUT_STEP step);

private:
    Subscription registration_;
};

}  // namespace tessera
