#pragma once
// pentominoBar: the strip of slots below the board from which the player drags pieces. It owns
// the holders now offered (one per slot, in slot order), fills every slot when a game's board
// has been built and again 0.3 s after its last piece was placed, makes the pieces it offers fit
// where the fill rule demands it (the first of every fill always; the rest while the shared retry
// budget MaxRetriesForBestFitHolder lasts), asks the holders to re-test their fit after the board
// changed, arms time bombs on fresh pieces, carries out the REFRESH power-up and shows the
// power-up holder in place of the bar while a ROCKET or BOMB is in use. It also drives the
// tap-to-turn hint.
//
// One bar, reached through Instance(); a second bar component destroys itself at once. The bar
// sits on the bar's root object (GameManager::polyominoHolder), which is hidden while the game
// prepares; holder objects are not its children.
#include <cstdint>
#include <vector>

#include "config/game_enums.h"
#include "game/tutorial_enums.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/single_instance.h"
#include "config/power_up_type.h"
#include "supply/pentomino_holder.h"
#include "supply/tap_to_turn_text.h"

namespace tessera {

class pentominoBar : public Component, public SingleInstance<pentominoBar> {
public:

    // ---- static events (each starts empty, so raising never fails) ---------------------------
    // After every complete fill, and after a tutorial step's holder has been added.
    inline static Event<> BarHasBeenRefilled;
    // Every holder re-tests its fit after this delay (always 0.6 s from the game).
    inline static Event<float> CheckPentominoCanBePlaced;
    // After every complete fill outside tutorials (collectables go on the new pieces).
    inline static Event<> UpdateGameElements;

    // ---- scene data --------------------------------------------------------------------------
    std::vector<Ref<Object>> defaultPositionListWithOutRotate;  // Match3 and tutorials
    std::vector<Ref<Object>> defaultPositionListWithRotate;     // MatchLine outside tutorials
    std::vector<Ref<Object>> pentominoHolderList;               // holders now in the bar, slot order
    Template holderTemplate = nullptr;
    Template powerupHolderTemplate = nullptr;
    Ref<Object> defaultRotationHolderPosition;
    Ref<Object> defaultPowerupHolderPosition;
    Ref<Object> defaultScoreMultiplerPosition;
    Ref<TapToTurnText> tapToTurnText;

    // The slot markers in use: with-rotate in MatchLine outside tutorials, else without.
    const std::vector<Ref<Object>>& DefaultPositionList() const;

    // ---- operations --------------------------------------------------------------------------
    // The delayed refill (GeneratePentominoHolder).
    void reFillPentominoBar();
    // Every holder re-tests its fit 0.6 s later.
    static void CheckPentominoCanBePlacedInGrid();
    // Deactivates every holder object of the list (they stay in it).
    void HidePentominoHolder();
    // A new empty list and a refreshed hint (the game's reset, after its clear-out).
    void Reset();
    // The holder's squares back to the pool at once, its list emptied, its object destroyed.
    void DestroyHolder(PentominoHolder* holder);
    // Time bombs may be armed: BombTileMaxCount > 0 and enough clears this game.
    bool CanEnableCallOut() const;
    // Placement handler: a placed power-up holder shows the bar again; the placed holder leaves
    // the list; the others re-test their fit, or the empty bar refills after refillDelayTime.
    void OnPentominoSnapToGrid(Object* holder);

    // The live holders of the list, in slot order.
    std::vector<PentominoHolder*> Holders() const;
    // A fill started by the game (first fill, refill, refresh) is under way or waiting to start.
    bool IsFilling() const { return BarChanging() || refreshRoutine_.Running(); }
    bool IsDealing() const { return dealRoutine_.Running(); }

    // Development fixture: drops whatever the bar holds or is dealing and puts these pieces in
    // the slots, in order (extra pieces are ignored), without fit tests; then BarHasBeenRefilled.
    void DealPieces(std::vector<DealtPiece> pieces);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnGridGenerated();
    void OnGameStateChanged(GameState now);
    void OnTutorialStepStarted(TUTState state);
    void OnPowerUpSelected(PowerUpType type);
    void RefreshHint();
    // A holder from `tmpl` at slot `slot` plus (0, 0, -1); null without a slot or a template.
    PentominoHolder* CreateHolder(Template tmpl, int32_t slot);

    Routine StartOfGameRoutine();
    Routine CR_GeneratePentominoHolderList();
    Routine GeneratePentominoHolder();
    Routine GenerateTimeBomb();
    Routine TutorialHolderRoutine();
    Routine ExecuteRefreshPowerup();
    Routine ShowPowerUpHolder();
    // The first fill or a refill is under way or waiting for its delay: a power-up chosen now
    // waits for the bar that results.
    bool BarChanging() const { return fillRoutine_.Running() || refillRoutine_.Running(); }
    Routine DealRoutine(std::vector<DealtPiece> pieces);

    RoutineHandle fillRoutine_;
    RoutineHandle refillRoutine_;
    RoutineHandle dealRoutine_;
    RoutineHandle refreshRoutine_;
    RoutineHandle powerUpHolderRoutine_;  // the power-up piece, waiting for a fill to end
    SubscriptionBag subscriptions_;
    Subscription snapSubscription_;
};

}  // namespace tessera
