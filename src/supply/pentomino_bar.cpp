/*
 * Deals pieces into the slots of the bar and replaces them once they are used up. The start of a
 * game, an emptied bar and a refresh all lead to CR_GeneratePentominoHolderList, which builds a
 * holder per slot, waits for it to spawn, and lists it in pentominoHolderList once it is accepted.
 * That list is the shared state: when a placement empties it a refill starts, and power-up holders
 * stay out of it. The work is spread over frames, so the routines check their holder again after
 * waiting. Tutorials and the development deal use shorter routines without the fit test.
 */
#include "supply/pentomino_bar.h"

#include <algorithm>

#include "board/pentomino_infor.h"
#include "board/pentomino_unit.h"
#include "config/game_config_manager.h"
#include "game/game_manager.h"
#include "game/power_up_events.h"
#include "game/power_up_selection.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/tween.h"
#include "game/object_pool.h"

namespace tessera {
namespace {

constexpr float kRecheckDelay = 0.6f;
constexpr float kStartFirstDelay = 0.1f;
// Runs after kStartFirstDelay, not beside it: the first fill starts 0.1 + 1.5 = 1.6 seconds after
// the grid is generated.
constexpr float kStartFillDelay = 1.5f;
constexpr int32_t kPowerUpSlot = 1;  // the slot of tutorial pieces and of the power-up piece

bool SelectedIs(PowerUpType type) {
    std::optional<PowerUp> p = Wired<PowerUpSelection>::Get().Selected();
    return p && p->powerUpType == type;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void pentominoBar::Awake() {
    // The first bar stays; this one goes before it can listen to anything.
    if (!ClaimInstance(Remove::Component)) return;
    // These subscriptions last until OnDestroy, not just while the bar is active: the bar switches
    // itself off in Prepare and must still hear OnGridGenerated, which switches it on again.
    subscriptions_ += GameManager::OnGridGenerated.Subscribe([this] { OnGridGenerated(); });
    subscriptions_ += GameManager::OnGameReset.Subscribe([this](const GameReset&) { Reset(); });
    subscriptions_ += GameManager::GameStateChanged.Subscribe([this](GameState now, GameState) { OnGameStateChanged(now); });
    subscriptions_ += GameManager::OnTutorialStepStarted.Subscribe([this](TUTState s) { OnTutorialStepStarted(s); });
    subscriptions_ += GameManager::OnTutorialFinshed.Subscribe([this](TUT_STEP) { RefreshHint(); });
    subscriptions_ += PowerUpEvents::PowerUpSelected.Subscribe([this](PowerUpType t) { OnPowerUpSelected(t); });
}

void pentominoBar::Start() {
    // A duplicate left Awake without subscribing; the same test here keeps it from handling each
    // placement a second time.
    if (IsDuplicate()) return;
    snapSubscription_ = PentominoHolder::pentominoSnapToGrid.Subscribe([this](Object* h) { OnPentominoSnapToGrid(h); });
}

void pentominoBar::OnDestroy() {
    subscriptions_.Clear();
    snapSubscription_.Unsubscribe();
    ReleaseInstance();
}

// ---- slots and holders ---------------------------------------------------------------------

const std::vector<Ref<Object>>& pentominoBar::DefaultPositionList() const {
    // Chosen anew on each call, so both the positions and the number of slots follow the current
    // mode. MatchLine uses the rotate layout, except while a tutorial runs.
    GameManager* gm = GameManager::Instance();
    const bool withRotate = gm && gm->CurrGameMode() == GameMode::MatchLine && !gm->TutRunning();
    return withRotate ? defaultPositionListWithRotate : defaultPositionListWithOutRotate;
}

// Returns a separate list, so callers can destroy the holders while looping over it; they must
// clear pentominoHolderList themselves afterwards.
std::vector<PentominoHolder*> pentominoBar::Holders() const {
    std::vector<PentominoHolder*> holders;
    for (const Ref<Object>& o : pentominoHolderList) {
        if (!o) continue;
        if (auto* h = o->GetComponent<PentominoHolder>()) holders.push_back(h);
    }
    return holders;
}

// Returns null for a missing template or an unusable slot. The new holder is not yet in
// pentominoHolderList; callers add it once it has spawned, or leave it out.
PentominoHolder* pentominoBar::CreateHolder(Template tmpl, int32_t slot) {
    const std::vector<Ref<Object>>& slots = DefaultPositionList();
    if (!tmpl || slot < 0 || slot >= static_cast<int32_t>(slots.size()) || !slots[static_cast<size_t>(slot)]) {
        TLOG_ERROR("pentominoBar: no template or no slot " << slot << "; no holder");
        return nullptr;
    }
    const Vec3 at = slots[static_cast<size_t>(slot)]->Position() + Vec3{0, 0, -1};
    Object* o = Instantiate(tmpl, at, nullptr);
    auto* holder = o ? o->GetComponent<PentominoHolder>() : nullptr;
    if (!holder) {
        TLOG_ERROR("pentominoBar: the holder template built no PentominoHolder");
        // An object without the component would have no owner to remove it later, so it goes at
        // once.
        if (o) Object::Destroy(o);
        return nullptr;
    }
    holder->slotIndex = slot;
    return holder;
}

// Takes a holder apart without losing its pooled squares. The caller still has to take the holder
// out of pentominoHolderList.
void pentominoBar::DestroyHolder(PentominoHolder* holder) {
    if (!holder) return;
    ObjectPoolingManager* pool = ObjectPoolingManager::Instance();
    for (const Ref<PentominoUnit>& ref : holder->pentominoUnitList) {
        PentominoUnit* unit = ref.get();
        if (!unit) continue;
        unit->Reset();
        unit->SetEnabled(false);
        Object* o = unit->GetObject();
        if (auto* collider = o->GetComponent<BoxCollider2D>()) collider->SetEnabled(false);
        // Detached before the holder is destroyed below, so that the square does not go with its
        // parent and can be reused.
        o->SetParent(nullptr, true);
        if (pool) {
            pool->ReturnToPool(ObjectPoolType::MINO_PREFAB, o, 0);
        } else {
            Object::Destroy(o);
        }
    }
    holder->pentominoUnitList.clear();
    Object::Destroy(holder->GetObject());
}

// The pieces stay listed while hidden; OnPentominoSnapToGrid shows them again once a power-up
// piece is placed.
void pentominoBar::HidePentominoHolder() {
    for (const Ref<Object>& o : pentominoHolderList) {
        if (o) o->SetActive(false);
    }
}

void pentominoBar::Reset() {
    // Only the references are dropped here; the holder objects are not destroyed by this call.
    pentominoHolderList = {};
    RefreshHint();
}

void pentominoBar::RefreshHint() {
    if (tapToTurnText) tapToTurnText->Refresh();
}

bool pentominoBar::CanEnableCallOut() const {
    GameManager* gm = GameManager::Instance();
    // Needs bombs left to hand out as well as enough clears; a count equal to the threshold is
    // already enough.
    return gm && gm->BombTileMaxCount() > 0 && gm->NumOfpentominoClearTriggerCount() >= gm->Tuning().callTimeOutOnClearing;
}

void pentominoBar::CheckPentominoCanBePlacedInGrid() { CheckPentominoCanBePlaced.Raise(kRecheckDelay); }

void pentominoBar::reFillPentominoBar() {
    if (!GetObject()->ActiveInHierarchy()) return;
    refillRoutine_ = StartRoutine(GeneratePentominoHolder());
}

// ---- game flow -----------------------------------------------------------------------------

void pentominoBar::OnGameStateChanged(GameState now) {
    if (now == GameState::Prepare) GetObject()->SetActive(false);
}

void pentominoBar::OnGridGenerated() {
    GetObject()->SetActive(true);
    // Cleared before the routine starts, because StartOfGameRoutine gives up at once when pieces
    // are listed.
    pentominoHolderList.clear();
    StartRoutine(StartOfGameRoutine());
}

Routine pentominoBar::StartOfGameRoutine() {
    if (!pentominoHolderList.empty()) co_return;
    co_await Wait(kStartFirstDelay);
    Tweens::Restart("HolderSprite");
    Tweens::Restart("HolderParitcle");
    co_await Wait(kStartFillDelay);
    // Started as a routine of its own and not awaited, so the hint is refreshed without waiting
    // for the whole fill.
    fillRoutine_ = StartRoutine(CR_GeneratePentominoHolderList());
    RefreshHint();
}

// Fills the slots in order, drawing again for a slot until a piece is accepted. While a tutorial
// runs it deals nothing and ends after one frame.
Routine pentominoBar::CR_GeneratePentominoHolderList() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->TutRunning()) {
        co_await EndOfFrame();
        co_return;
    }
    PentominoInfor::GeneratePentiminoInforList();
    // Shared by all slots of this fill: with 3 retries, two rejected draws for slot 0 leave one
    // for the slots after it.
    int64_t budget = GameConfigManager::Instance().RemoteConfig().MaxRetriesForBestFitHolder;
    bool stuck = false;
    const size_t slots = DefaultPositionList().size();
    for (size_t slot = 0; slot < slots; ++slot) {
        while (true) {
            PentominoHolder* created = CreateHolder(holderTemplate, static_cast<int32_t>(slot));
            // Leaves only the inner loop: this slot stays empty and the fill goes on with the next
            // one.
            if (!created) break;
            Ref<PentominoHolder> holder = created;
            // Polled by hand: g++ 12 miscounts a lambda with non-trivial captures made inside a
            // co_await expression (Until([holder] {...})), which corrupts the Ref's count.
            while (holder && !holder->Spwaned) co_await NextFrame();
            if (!holder) {
                // The board was cleared under the fill (a new game): this fill is over.
                co_return;
            }
            const bool refreshActive = SelectedIs(PowerUpType::REFRESH);
            // With the retries used up, a piece is taken without a fit test, but not while the
            // list is empty and not during a refresh. Those cases keep drawing, so the budget can
            // drop below zero, hence the test for <= 0.
            const bool takeAsDrawn = budget <= 0 && !pentominoHolderList.empty() && !refreshActive;
            bool accepted = takeAsDrawn || holder->CanPlacePentomino();
            if (!accepted && holder->shapeIndex == 0 && PentominoInfor::pentiminoHolderPolyMinoList.empty()) {
                // Not even a single square fits: the board is full and no draw can ever fit.
                // The piece is dealt greyed and the game runs out of moves below.
                TLOG_INFO("pentominoBar: nothing fits the board; dealing as drawn");
                accepted = true;
                stuck = true;
            }
            if (!accepted) {
                DestroyHolder(holder.get());
                --budget;
                // Gives up the rest of the frame after a rejected draw, so a long run of misses
                // does not block the game.
                co_await EndOfFrame();
                continue;
            }
            // Reached only by accepted pieces, so the list never holds a draw that may still be
            // rejected.
            holder->Post_CreatePentoMino();
            pentominoHolderList.emplace_back(holder->GetObject());
            break;
        }
    }
    // Not awaited: it sleeps for the refill delay first and reads the list after that, when the
    // pieces above are already in it.
    StartRoutine(GenerateTimeBomb());
    UpdateGameElements.Raise();
    BarHasBeenRefilled.Raise();
    // Being stuck is not enough by itself; CheckEndGame must agree before the game is ended.
    if (stuck && gm->CheckEndGame()) gm->PlayerController_PlayerDied();
    co_await EndOfFrame();
}

Routine pentominoBar::GeneratePentominoHolder() {
    GameManager* gm = GameManager::Instance();
    // The wait comes before the test below, so the decision to fill rests on the list as it is
    // afterwards.
    co_await Wait(gm ? gm->Tuning().refillDelayTime : 0.3f);
    // A refresh that started meanwhile fills the bar itself.
    if (pentominoHolderList.empty() && !refreshRoutine_.Running()) co_await CR_GeneratePentominoHolderList();
}

// Marks random squares as time bombs, at most one per holder. With 2 bombs left and three holders,
// no more than two of them get one.
Routine pentominoBar::GenerateTimeBomb() {
    GameManager* gm = GameManager::Instance();
    co_await Wait(gm ? gm->Tuning().refillDelayTime : 0.3f);
    // Read again because the controller may have gone during the wait.
    gm = GameManager::Instance();
    if (!gm) co_return;
    std::vector<Ref<Object>> copy = pentominoHolderList;
    while (gm->BombTileMaxCount() > 0 && !copy.empty() && CanEnableCallOut()) {
        const size_t index = static_cast<size_t>(Random::Range(0, static_cast<int>(copy.size())));
        Object* o = copy[index].get();
        PentominoHolder* holder = o ? o->GetComponent<PentominoHolder>() : nullptr;
        if (holder && !holder->pentominoUnitList.empty()) {
            const size_t k = static_cast<size_t>(Random::Range(0, static_cast<int>(holder->pentominoUnitList.size())));
            if (PentominoUnit* unit = holder->pentominoUnitList[k].get()) {
                unit->IsTimeBombEnabled = true;
                gm->SetBoardBombTileMaxCount(gm->BombTileMaxCount() - 1);
            }
        }
        // Removed whether or not it got a bomb, so no holder is drawn twice and the loop ends.
        // Only the copy shrinks; the bar keeps its pieces.
        copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void pentominoBar::OnPentominoSnapToGrid(Object* holderObject) {
    PentominoHolder* placed = holderObject ? holderObject->GetComponent<PentominoHolder>() : nullptr;
    // A placed power-up ends the time the ordinary pieces were hidden, so they are shown again.
    if (placed && placed->IsPowerup()) {
        for (const Ref<Object>& o : pentominoHolderList) {
            if (!o) continue;
            o->SetActive(true);
            if (auto* h = o->GetComponent<PentominoHolder>()) {
                for (const Ref<PentominoUnit>& unit : h->pentominoUnitList) {
                    if (unit) unit->SetAnimatorTrigger("New");
                }
            }
        }
    }
    // Takes out the placed piece and any dead references. A power-up holder was never listed, so
    // the ordinary pieces all stay. Of three pieces, placing the first two leads to a recheck and
    // placing the third to a refill.
    std::erase_if(pentominoHolderList, [holderObject](const Ref<Object>& o) { return !o || o.get() == holderObject; });
    if (!pentominoHolderList.empty()) {
        CheckPentominoCanBePlacedInGrid();
    } else {
        reFillPentominoBar();
    }
}

// ---- tutorials and power-ups ---------------------------------------------------------------

void pentominoBar::OnTutorialStepStarted(TUTState state) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->TutRunning()) return;
    // This step uses no piece of its own: the listed ones are only hidden, and no holder is made
    // here.
    if (state == TUTState::powerup_tut) {
        HidePentominoHolder();
        return;
    }
    if (!GetObject()->ActiveInHierarchy()) return;
    StartRoutine(TutorialHolderRoutine());
}

// Deals a single piece into slot 1, with no fit test and no retries.
Routine pentominoBar::TutorialHolderRoutine() {
    PentominoHolder* created = CreateHolder(holderTemplate, kPowerUpSlot);
    if (!created) co_return;
    Ref<PentominoHolder> holder = created;
    while (holder && !holder->Spwaned) co_await NextFrame();
    if (!holder) co_return;
    pentominoHolderList.emplace_back(holder->GetObject());
    holder->Post_CreatePentoMino();
    RefreshHint();
    BarHasBeenRefilled.Raise();
}

void pentominoBar::OnPowerUpSelected(PowerUpType type) {
    if (!GetObject()->ActiveInHierarchy()) return;
    // One fill at a time: a power-up chosen while the bar refills acts on the bar that results.
    if (type == PowerUpType::REFRESH) {
        refreshRoutine_ = StartRoutine(ExecuteRefreshPowerup());
    } else {
        powerUpHolderRoutine_ = StartRoutine(ShowPowerUpHolder());
    }
}

Routine pentominoBar::ShowPowerUpHolder() {
    while (BarChanging()) co_await NextFrame();
    // Hidden only after the wait, so pieces dealt by a fill that was still running are covered
    // too.
    HidePentominoHolder();
    // Deliberately not listed: the bar's count of ordinary pieces, and so its refill, does not
    // depend on it.
    CreateHolder(powerupHolderTemplate, kPowerUpSlot);
}

Routine pentominoBar::ExecuteRefreshPowerup() {
    co_await EndOfFrame();
    while (BarChanging()) co_await NextFrame();
    for (PentominoHolder* h : Holders()) DestroyHolder(h);
    // The fill must start from an empty list, as that is how it knows its first piece and insists
    // that it fits.
    pentominoHolderList.clear();
    co_await CR_GeneratePentominoHolderList();
    co_await EndOfFrame();
    // Reported only after the awaited fill, which still looks at the selected power-up while it
    // draws.
    if (GameManager* gm = GameManager::Instance()) gm->PowerUpExceuted();
}

// ---- development fixture -------------------------------------------------------------------

void pentominoBar::DealPieces(std::vector<DealtPiece> pieces) {
    if (!GetObject()->ActiveInHierarchy()) {
        TLOG_ERROR("pentominoBar: no game is running; nothing dealt");
        return;
    }
    // Whatever was on its way (the first fill, a refill, a deal) gives way to the dealt pieces.
    StopAllRoutines();
    // Follows the stop above, so no running fill can add a piece while the bar is emptied.
    for (PentominoHolder* h : Holders()) DestroyHolder(h);
    pentominoHolderList.clear();
    dealRoutine_ = StartRoutine(DealRoutine(std::move(pieces)));
}

Routine pentominoBar::DealRoutine(std::vector<DealtPiece> pieces) {
    const size_t slots = DefaultPositionList().size();
    // The shorter of the two sets the end: two pieces for three slots leave the last slot empty,
    // and surplus pieces are ignored.
    for (size_t slot = 0; slot < slots && slot < pieces.size(); ++slot) {
        PentominoHolder* created = CreateHolder(holderTemplate, static_cast<int32_t>(slot));
        if (!created) break;
        // Handed over before the routine first waits, ahead of the check for Spwaned.
        created->dealt = pieces[slot];
        Ref<PentominoHolder> holder = created;
        while (holder && !holder->Spwaned) co_await NextFrame();
        // Ends the deal but not the routine: the hint and the event below still follow, unlike in
        // the normal fill, which returns without raising anything.
        if (!holder) break;
        holder->Post_CreatePentoMino();
        pentominoHolderList.emplace_back(holder->GetObject());
    }
    RefreshHint();
    BarHasBeenRefilled.Raise();
}

}  // namespace tessera
