/*
 * Fills one leaderboard list from PlayFab and plays the player's climb from the old rank to the
 * new one. Enabling leads to ConstructLeaderboard, which scrolls a list that is already there or
 * starts a fetch; the answer goes through OnTopList to PopulateLeaderboardData, which builds the
 * rows and starts RankUpRoutine. When the climb is over, the new rank is saved and the name entry
 * may be offered. requestGoingOn keeps a second fetch from starting while one is pending, and
 * m_verticalPosition is the scroll target shared by the climb and AutoScrollTo.
 */
#include "shell/leaderboard/leaderboard_container.h"

#include <algorithm>

#include "config/ui_localization.h"
#include "game/analytics.h"
#include "online/playfab_auth_service.h"
#include "online/playfab_client.h"
#include "online/playfab_manager.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "platform/wall_clock.h"
#include "shell/dialog_look.h"
#include "shell/dialog_manager.h"
#include "shell/ui_extensions.h"

namespace tessera {
namespace {

// Counterpart of the push in ConstructLeaderboard; both a filled list and a failed answer have to
// come through here.
void PopLoadingCircle() {
    if (DialogManager* dm = DialogManager::Instance()) dm->PopDialog(DIALOGS::LOADING_CIRCLE);
}

// Folds only the letters a to z, so "Guest123" matches while bytes of other alphabets pass through
// unchanged.
bool ContainsGuest(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper.find("GUEST") != std::string::npos;
}

}  // namespace

// ---- countdown and name entry ------------------------------------------------------------------

void NextResetTimer::Update() {
    accumulator += Time::deltaTime();
    // Without a timeLeft the accumulator keeps growing, so the text appears on the first update
    // after a time is set. Resetting to 0 drops the fraction over a second, which only delays a
    // redraw: the time shown is taken from the wall clock, not counted down.
    if (accumulator < 1.0f || !timeLeft) return;
    accumulator = 0;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*timeLeft - WallClock::Now());
    if (text) text->text = UIExtensions::TimeSpanToString(left);
}

void NameEntryWidget::OnEnable() {
    PlayFabManager* pf = PlayFabManager::Instance();
    if (field) field->SetText(pf ? pf->UserName : std::string());
}

// An empty field is ignored. The widget does not close itself; the container does that when it
// hears NameUpdateSuccess or NameUpdateFailed.
void NameEntryWidget::SubmitName() {
    if (!field || field->Text().empty()) return;
    PlayFabAuthService::Instance().UpdateName(field->Text());
}

Object* NameEntryWidgetTemplate(Object* parent) {
    Object* root = CreateUIObject("NameEntryWidget", parent);
    // Kept inactive until the end, so that OnEnable finds the field already set and can put the
    // current name in it.
    root->SetActive(false);
    UIImage* dim = CreateUIBackdrop(root, 0.55f);
    // The backdrop takes the taps beside the card, so the list underneath cannot be used while a
    // name is being entered.
    dim->raycastTarget = true;
    UIImage* card = CreateUIPanel(root, "Card", "panel");
    card->rectTransform()->Place(UIAnchor::Center, {0, 60}, {860, 600});
    Object* c = card->GetObject();
    UILabel* title = Localize(CreateUILabel(c, "Title", "", 60, DialogLook::BodyColor()), "chooseNameTitle");
    title->bold = true;
    title->rectTransform()->Place(UIAnchor::Top, {0, -40}, {780, 80});
    UILabel* hint = Localize(CreateUILabel(c, "Hint", "", 48, DialogLook::MutedColor()), "chooseNameHint");
    hint->wrap = true;
    hint->rectTransform()->Place(UIAnchor::Top, {0, -125}, {780, 120});
    UIInputField* field = CreateUIInputField(c, "NameField", "");
    Localize(field->placeholder.get(), "yourName");
    field->characterLimit = 25;
    for (UILabel* label : {field->textLabel.get(), field->placeholder.get()}) {
        if (label) label->fontSize = 52;
    }
    field->rectTransform()->Place(UIAnchor::Top, {0, -260}, {700, 120});
    UIButton* submit = LocalizeButton(CreateUIButton(c, "SubmitNameButton", ""), "save");
    StyleButton(submit, DialogLook::PrimaryButton(), 56);
    submit->rectTransform()->Place(UIAnchor::Bottom, {0, 40}, {460, 140});
    auto* widget = root->AddComponent<NameEntryWidget>();
    widget->field = field;
    Ref<NameEntryWidget> ref = widget;
    submit->AddListener([ref] { if (ref) ref->SubmitName(); });
    widget->subscriptions += field->onSubmit.Subscribe([ref](const std::string&) { if (ref) ref->SubmitName(); });
    PlayUIOpenAnimation(c);
    root->SetActive(true);
    return root;
}

// ---- container ---------------------------------------------------------------------------------

std::string LeaderboardContainer::GetLbName() const { return PlayFabManager::GetLbName(gameMode, fabLeaderboard); }

// Subscribes before building the list. A successful name change removes the widget; a failed one
// replaces it with a fresh widget if a name is still needed.
void LeaderboardContainer::OnEnable() {
    nameSubs_ += PlayFabAuthService::NameUpdateSuccess.Subscribe([this](const UpdateUserTitleDisplayNameResult&) {
        if (Object* w = nameEntryWidget.get()) Object::Destroy(w);
        nameEntryWidget.reset();
        ConstructLeaderboard();
    });
    nameSubs_ += PlayFabAuthService::NameUpdateFailed.Subscribe([this] { TryShowNameEntryWidget(); });
    ConstructLeaderboard();
}

void LeaderboardContainer::OnDisable() {
    nameSubs_.Clear();
    // The climb does not reach its own last line when it is cut short, so the flag is cleared
    // here.
    rankUpRunning_ = false;
    // A fetch cut short by a tab switch starts again on the next enabling.
    if (!everFilled_) requestGoingOn = false;
}

// Stops a running climb first, so that it does not go on scrolling against this call. A pending
// request or existing rows only scroll, which means a filled list is not fetched again. When the
// player is not logged in, this call starts a login and fetches nothing itself. The tab event is
// logged on every path.
void LeaderboardContainer::ConstructLeaderboard() {
    StopRoutine(rankUp_);
    rankUpRunning_ = false;
    Object* content = contentParent.get();
    const bool hasRows = content && content->ChildCount() > 0;
    PlayFabManager* pf = PlayFabManager::Instance();
    if (requestGoingOn || hasRows) {
        StartRoutine(AutoScrollTo());
    } else if (!PlayFabManager::IsConnectedToInternet()) {
        PlayFabManager::ShowNetworkConnectionErrorPopup();
        // The device has a network but the backend did not answer last time: a sign-in tries it
        // again, so the next opening can fill the list.
        if (pf && PlayFabClient::Instance().IsConfigured() && !PlayFabClient::Instance().BackendReachable()) pf->Login();
    } else if (pf && pf->IsLoggedIn()) {
        if (DialogManager* dm = DialogManager::Instance()) dm->PushDialog(DIALOGS::LOADING_CIRCLE);
        StartRoutine(FetchRoutine());
    } else if (pf) {
        pf->Login();
    }
    Analytics::Get().LogEvent(EVT_NAME::leaderboard_tab, {{EVT_PARAM_NAME::lb_selected_tab, GetLbName()}});
}

Routine LeaderboardContainer::FetchRoutine() {
    co_await EndOfFrame();
    // Raised before the request goes out: if the answer came at once and the flag were raised
    // afterwards, the loop below would wait for good.
    requestGoingOn = true;
    // The answer can arrive after the container has been destroyed, so the callbacks hold a Ref
    // and test it.
    Ref<LeaderboardContainer> self = this;
    if (PlayFabManager* pf = PlayFabManager::Instance()) {
        pf->GetLeaderboardByName(GetLbName(), [self](const GetLeaderboardResult* r) {
            if (self) self->OnTopList(r);
        });
    } else {
        NoAnswer();
    }
    while (requestGoingOn) co_await NextFrame();
}

void LeaderboardContainer::NoAnswer() {
    // Not popping here would leave the busy circle over the dialog for good.
    PopLoadingCircle();
    // Ends the wait in FetchRoutine and, with no rows added, lets the next ConstructLeaderboard
    // fetch again.
    requestGoingOn = false;
}

// A null result means the request failed. If the player is in the top list, it is shown as it is;
// otherwise the first three entries are kept and joined with the player's neighbours from a second
// request. With neighbours at Positions 36 to 44, the list shows ranks 1, 2, 3, a divider, then 37
// to 45.
void LeaderboardContainer::OnTopList(const GetLeaderboardResult* result) {
    if (!result) {
        NoAnswer();
        if (!PlayFabManager::IsConnectedToInternet()) PlayFabManager::ShowNetworkConnectionErrorPopup();
        return;
    }
    if (NextResetTimer* timer = nextResetTimer.get()) {
        const bool show = fabLeaderboard != PlayFabLeaderboard::ALL_TIME && result->NextReset.has_value();
        timer->GetObject()->SetActive(show);
        if (show) {
            timer->timeLeft = result->NextReset;
            timer->accumulator = 1.0f;  // shows at once
        }
    }
    PlayFabManager* pf = PlayFabManager::Instance();
    const std::string me = pf ? pf->PlayFabID : std::string();
    const bool mine = std::any_of(result->Leaderboard.begin(), result->Leaderboard.end(),
                                  [&me](const PlayerLeaderboardEntry& e) { return e.PlayFabId == me; });
    if (mine || !pf) {
        PopulateLeaderboardData(result->Leaderboard);
        requestGoingOn = false;
        return;
    }
    std::vector<PlayerLeaderboardEntry> kept;
    for (const auto& e : result->Leaderboard) {
        // Position counts from 0, so this keeps ranks 1 to 3.
        if (e.Position < 3) kept.push_back(e);
    }
    Ref<LeaderboardContainer> self = this;
    pf->GetLeaderboardAroundByName(GetLbName(), 9, [self, kept](const GetLeaderboardResult* around) {
        if (!self) return;
        // Without neighbours the whole fetch counts as failed, and the three kept entries are not
        // shown alone.
        if (!around || around->Leaderboard.empty()) {
            self->NoAnswer();
            return;
        }
        std::vector<PlayerLeaderboardEntry> merged = kept;
        for (const auto& e : around->Leaderboard) {
            // Neighbours can overlap the kept entries, so a player already in the list is not
            // added twice. The order does not matter yet, as PopulateLeaderboardData sorts.
            const bool known = std::any_of(merged.begin(), merged.end(),
                                           [&e](const PlayerLeaderboardEntry& k) { return k.PlayFabId == e.PlayFabId; });
            if (!known) merged.push_back(e);
        }
        self->PopulateLeaderboardData(merged);
        self->requestGoingOn = false;
    });
}

void LeaderboardContainer::ClearRows() {
    Object* content = contentParent.get();
    if (!content) return;
    // Works on a copy of the child list, so that removing rows cannot disturb the loop.
    const std::vector<Object*> children = content->Children();
    for (Object* child : children) {
        child->SetActive(false);
        Object::Destroy(child);
    }
}

// Takes the entries by value because the player's own Position may be changed below. Ranks shown
// are Position + 1.
void LeaderboardContainer::PopulateLeaderboardData(std::vector<PlayerLeaderboardEntry> entries) {
    ClearRows();
    PopLoadingCircle();
    everFilled_ = true;
    PlayFabManager* pf = PlayFabManager::Instance();
    const std::string me = pf ? pf->PlayFabID : std::string();

    // Cleared first, so a list without the player does not keep the data of an earlier one.
    userLeaderboardEntryData.reset();
    auto own = std::find_if(entries.begin(), entries.end(), [&me](const PlayerLeaderboardEntry& e) { return e.PlayFabId == me; });
    if (own != entries.end()) {
        userLeaderboardEntryData = LeaderboardEntryData(own->DisplayName, own->PlayFabId, own->Position + 1, own->StatValue, true);
        // The true rank is already stored above; only the starting place changes. With Position 6
        // (rank 7) and a previous rank of 10, Position becomes 9 and the row starts as rank 10. A
        // previous rank below 1, or one no worse than the new rank, leaves the row where it is.
        const int previous = pf ? pf->GetPreviousRank(GetLbName()) : -1;
        // First shown at its old place, so it can climb.
        if (previous >= 1 && previous > userLeaderboardEntryData->rank) own->Position = previous - 1;
    }
    // The moved row can share its Position with another entry; a stable sort then keeps the order
    // in which the two came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlayerLeaderboardEntry& a, const PlayerLeaderboardEntry& b) { return a.Position < b.Position; });

    Object* content = contentParent.get();
    int previousRank = 1;
    for (const auto& e : entries) {
        LeaderboardEntryData row(e.DisplayName, e.PlayFabId, e.Position + 1, e.StatValue, e.PlayFabId == me);
        if (!content) break;
        // Marks a gap after the top three: rank 37 following rank 3 gets a divider, rank 4 does
        // not. Since previousRank starts at 1, none is placed before the first row.
        if (previousRank == 3 && row.rank >= 3 + 2 && dividerTemplate) dividerTemplate(content);
        if (rowTemplate) {
            if (Object* o = rowTemplate(content)) {
                if (auto* r = o->GetComponent<LeaderboardEntry>()) r->Set(row);
            }
        }
        previousRank = row.rank;
    }
    if (userRow) userRow->Set(userLeaderboardEntryData);
    StopRoutine(rankUp_);
    rankUp_ = StartRoutine(RankUpRoutine());
}

// The index counts all children, dividers included, so it can be used with Child and
// SetSiblingIndex. It is 0 both for the first row and when nothing is found, so test the returned
// pointer.
LeaderboardEntry* LeaderboardContainer::FindOwnRow(int& index) const {
    index = 0;
    Object* content = contentParent.get();
    PlayFabManager* pf = PlayFabManager::Instance();
    if (!content || !pf) return nullptr;
    int i = 0;
    for (Object* child : content->Children()) {
        if (auto* row = child->GetComponent<LeaderboardEntry>(); row && row->data && row->data->playFabID == pf->PlayFabID) {
            index = i;
            return row;
        }
        ++i;
    }
    return nullptr;
}

// Moves the player's row up one place per pass, scrolling to it first, until the row above has a
// better rank than the true one. With the row starting at 10 and a true rank of 7, it passes the
// rows ranked 9 and 8 and stops below rank 6. Without an own row it ends early, saving no rank and
// offering no name entry.
Routine LeaderboardContainer::RankUpRoutine() {
    rankUpRunning_ = true;
    co_await Wait(0.1f);
    for (;;) {
        int index = 0;
        LeaderboardEntry* row = FindOwnRow(index);
        Object* content = contentParent.get();
        const int count = content ? static_cast<int>(content->ChildCount()) : 0;
        // 1 is the top of the list and 0 the bottom: index 3 of 10 children gives 1 - 3 / 9, about
        // 0.67. A single child would divide by zero, hence the check.
        m_verticalPosition = count > 1 ? 1.0f - static_cast<float>(index) / static_cast<float>(count - 1) : 1.0f;
        co_await AutoScrollTo();
        // Looked up again because the list may have changed during the scroll, and the index is
        // used for the swap.
        row = FindOwnRow(index);
        if (!row) break;
        Ref<LeaderboardEntry> rowRef = row;
        Object* visual = row->visual ? row->visual.get() : row->GetObject();
        if (index == 0) {
            Tweens::ShakePosition(visual, 0.3f, {1, 1, 0}, 10);
            co_await Wait(0.3f);
            OnRankUpAnimationOver(rowRef.get());
            co_await EndOfFrame();
            break;
        }
        Object* aboveObject = content->Child(static_cast<size_t>(index - 1));
        auto* above = aboveObject ? aboveObject->GetComponent<LeaderboardEntry>() : nullptr;
        const int newRank = userLeaderboardEntryData ? userLeaderboardEntryData->rank : 0;
        // A divider has no LeaderboardEntry, so it ends the climb just as a better-ranked row
        // does.
        if (above && above->data && above->data->rank >= newRank) {
            Ref<LeaderboardEntry> aboveRef = above;
            Object* aboveVisual = above->visual ? above->visual.get() : above->GetObject();
            Tweens::Scale(visual, 1.2f, 0.15f).SetEase(Ease::InOutSine);
            co_await Wait(0.15f);
            // Either row may be destroyed during a wait, so both are tested before they are
            // touched again.
            if (!rowRef || !aboveRef) break;
            // The two rows trade places on screen; the list's order follows once they have.
            const float step = aboveObject->LocalPosition().y - row->GetObject()->LocalPosition().y;
            // The visuals move while their rows stay in place, so these positions are where both
            // belong again once the rows have swapped. With the upper row at -100 and the player's
            // at -220, step is 120: one visual goes down by 120, the other up.
            const Vec3 aboveHome = aboveVisual->LocalPosition();
            const Vec3 home = visual->LocalPosition();
            Tweens::MoveLocal(aboveVisual, aboveHome + Vec3{0, -step, 0}, 0.3f).SetEase(Ease::OutSine);
            Tweens::MoveLocal(visual, home + Vec3{0, step, 0}, 0.3f).SetEase(Ease::InSine);
            co_await Wait(0.3f);
            if (!rowRef || !aboveRef) break;
            // Finished or not, the moves end here: a last tween step after the swap would
            // leave a row drawn a place away from where it is.
            Tweens::KillTarget(aboveVisual);
            Tweens::KillTarget(visual);
            aboveVisual->SetLocalPosition(aboveHome);
            visual->SetLocalPosition(home);
            row->GetObject()->SetSiblingIndex(index - 1);
            Tweens::Scale(visual, 1.0f, 0.15f).SetEase(Ease::InOutSine);
            if (row->data && above->data) {
                // Only the row's copy takes the rank of the place just reached;
                // userLeaderboardEntryData keeps the true rank, which the loop compares against.
                LeaderboardEntryData climbed = *row->data;
                climbed.rank = above->data->rank;
                row->Set(climbed);
            }
            co_await Wait(0.15f);
            continue;
        }
        Tweens::ShakeScale(visual, 1.0f, {0.15f, 0.15f, 0}, 10).SetEase(Ease::InOutSine);
        OnRankUpAnimationOver(row);
        co_await Wait(0.3f);
        co_await EndOfFrame();
        break;
    }
    rankUpRunning_ = false;
}

// Puts the true rank in the row and saves it as the previous rank, so the same climb is not played
// again. As it is saved only here, a climb that was cut short leaves the old rank stored. The row
// may be null; the rest is still done.
void LeaderboardContainer::OnRankUpAnimationOver(LeaderboardEntry* row) {
    if (row) row->Set(userLeaderboardEntryData);
    if (userLeaderboardEntryData) {
        if (PlayFabManager* pf = PlayFabManager::Instance()) pf->UpdateUserPreviousRank(GetLbName(), userLeaderboardEntryData->rank);
    }
    TryShowNameEntryWidget();
}

// Covers a share of the remaining distance each frame, so the movement slows towards the target:
// with m_lerpTime 0.5 and frames of 0.05 s, going from 0 to 1 passes 0.1, 0.19 and 0.271. The
// budget runs from m_lerpTime down to -m_lerpTime, about twice that time, after which the position
// is set exactly.
Routine LeaderboardContainer::AutoScrollTo() {
    co_await EndOfFrame();
    float budget = m_lerpTime;
    UIScrollView* scroll = scrollView.get();
    if (!scroll) co_return;
    Ref<UIScrollView> ref = scroll;
    while (ref && std::abs(ref->verticalNormalizedPosition() - m_verticalPosition) >= 0.01f && budget >= -m_lerpTime) {
        const float t = std::clamp(Time::deltaTime() / m_lerpTime, 0.0f, 1.0f);
        const float now = ref->verticalNormalizedPosition();
        ref->SetVerticalNormalizedPosition(now + (m_verticalPosition - now) * t);
        budget -= Time::deltaTime();
        co_await NextFrame();
    }
    if (ref) ref->SetVerticalNormalizedPosition(m_verticalPosition);
    co_await EndOfFrame();
}

bool LeaderboardContainer::CanShowNameEntryWidget() const {
    PlayFabManager* pf = PlayFabManager::Instance();
    if (!pf) return false;
    // A name containing "guest" counts as missing only under a silent login; with another login it
    // is left alone.
    return pf->UserName.empty() || (ContainsGuest(pf->UserName) && PlayFabAuthService::AuthType() == Authtypes::Silent);
}

// Removes an older widget first, so at most one is open, and none remains once the name no longer
// needs changing.
void LeaderboardContainer::TryShowNameEntryWidget() {
    if (Object* w = nameEntryWidget.get()) Object::Destroy(w);
    nameEntryWidget.reset();
    if (CanShowNameEntryWidget() && nameEntryTemplate) nameEntryWidget = nameEntryTemplate(GetObject());
}

// Lists the rows as they are on show, for example "1", "2", "3", "...", "37*", with the star on
// the player's row. During a climb it gives the rank displayed at that moment. A row without data
// gives "--".
std::vector<std::string> LeaderboardContainer::Describe() const {
    std::vector<std::string> out;
    Object* content = contentParent.get();
    if (!content) return out;
    for (Object* child : content->Children()) {
        if (auto* row = child->GetComponent<LeaderboardEntry>()) {
            out.push_back(row->data ? std::to_string(row->data->rank) + (row->data->currentUser ? "*" : "") : "--");
        } else {
            out.push_back("...");
        }
    }
    return out;
}

}  // namespace tessera
