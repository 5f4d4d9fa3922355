/*
 * Builds the two leaderboard dialogs and switches between the board pages inside them. The pages
 * are created up front, inactive, in fixed slots of the containers arrays. A tab press ends in
 * ShowSelected, which turns the other pages off and the chosen one on; that activation is what
 * sets a container to work. The templates fill the slots and the tab references, and Start relies
 * on both when it subscribes to the tabs and shows the first page.
 */
#include "shell/leaderboard/leaderboard_dialogs.h"

#include "config/ui_localization.h"
#include "game/game_manager.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"
#include "shell/shell_look.h"

namespace tessera {
namespace {

// Shared by both dialogs. The pages keep a margin of 30 at each side, so 1040 - 60 = 980 units are
// left for them, the same width as the tab rows.
constexpr Vec2 kPanel{1040, 1760};
// The width of the tab rows and of the rows of a board.
constexpr float kTabsWidth = 980;
// The keys of the period tabs' texts.
const std::vector<std::string> kPeriodKeys = {"periodToday", "periodWeek", "periodAllTime"};
// The position here is also the tab's index, the index of its text in kPeriodKeys and the period
// index in the containers arrays, so a change of order has to be made in all of them.
constexpr PlayFabLeaderboard kPeriods[] = {PlayFabLeaderboard::DAILY, PlayFabLeaderboard::WEEKLY,
                                           PlayFabLeaderboard::ALL_TIME};

// Tabs whose texts are the given localisation keys.
UITabGroup* BuildTabs(Object* parent, const std::string& name, const std::vector<std::string>& labels, float y,
                      float width) {
    UITabGroup* group = CreateUITabGroup(parent, name);
    group->rectTransform()->Place(UIAnchor::Top, {0, y}, {width, 110});
    // Two tabs on 980 units get 490 each: the second is placed at 494 and is 482 wide. That leaves
    // 4 units at the outer edges and 8 between neighbours.
    const float each = width / static_cast<float>(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        // The tab is created without a text; its label is looked up afterwards so that Localize
        // can tie it to the key.
        UITabButton* tab = CreateUITab(group, group->GetObject(), name + std::to_string(i), "", nullptr);
        UILabel* text = Localize(tab->GetObject()->GetComponentInChildren<UILabel>(true), labels[i]);
        if (text) text->fontSize = 50;  // reads on the smallest phone
        tab->rectTransform()->Place(UIAnchor::Left, {each * static_cast<float>(i) + 4, 0}, {each - 8, 100});
    }
    return group;
}

}  // namespace

LeaderboardContainer* BuildLeaderboardContainer(Object* parent, GameMode mode, PlayFabLeaderboard period) {
    Object* page = CreateUIObject(std::string("Leaderboard_") + EnumName(mode) + "_" + EnumName(period), parent);
    // Switched off before the component is added, because OnEnable could otherwise run while the
    // mode, the period and the references are still unset.
    page->SetActive(false);
    auto* container = page->AddComponent<LeaderboardContainer>();
    container->gameMode = mode;
    container->fabLeaderboard = period;
    // The row and divider templates have defaults in the class; this one starts as null and has to
    // be given here.
    container->nameEntryTemplate = &NameEntryWidgetTemplate;

    // The countdown to the board's next reset: "resets in" right-aligned against the time.
    Object* timerRow = CreateUIObject("NextReset", page);
    timerRow->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, 0}, {900, 70});
    UIImage* clock = CreateUIImage(timerRow, "Clock", "icon_timer", DialogLook::MutedColor());
    clock->preserveAspect = true;
    clock->raycastTarget = false;
    clock->rectTransform()->Place(UIAnchor::Center, {-410, 0}, {56, 56});
    UILabel* resetsIn = Localize(CreateUILabel(timerRow, "ResetsIn", "", 48, DialogLook::MutedColor()), "resetsIn");
    resetsIn->SetAlignment(TextAlignH::Right);
    // Measured from the row's centre, the caption covers -360 to -10 and the time 10 to 420, so
    // with their opposite alignments the two texts meet across a gap of 20.
    resetsIn->rectTransform()->Place(UIAnchor::Center, {-185, 0}, {350, 60});
    UILabel* left = CreateUILabel(timerRow, "TimeLeft", "--", 50, DialogLook::BodyColor());
    left->bold = true;
    left->SetAlignment(TextAlignH::Left);
    left->rectTransform()->Place(UIAnchor::Center, {215, 0}, {410, 60});
    auto* timer = timerRow->AddComponent<NextResetTimer>();
    timer->text = left;
    // Starts hidden, since this builder also serves the all-time board, which has no reset to
    // count down to.
    timerRow->SetActive(false);
    container->nextResetTimer = timer;

    UIScrollView* scroll = CreateUIScrollView(page, "Scroll");
    // The 80 at the top clears the countdown row of 70; the 150 at the bottom clears the pinned
    // row, which reaches up to 18 + 122 = 140. A change to either height has to be carried over
    // here.
    scroll->rectTransform()->Stretch(0, 80, 0, 150);
    container->scrollView = scroll;
    container->contentParent = scroll->content->GetObject();
    // The page is 980 wide, and 10 of padding on both sides leaves 960 for the rows, the width the
    // pinned row is given below.
    if (auto* layout = scroll->content->GetObject()->GetComponent<UILayoutGroup>()) {
        layout->spacing = 6;
        layout->SetPadding(10);
    }

    // The player's own row, always in sight under the list.
    Object* pinned = LeaderboardEntryTemplate(page);
    pinned->SetName("UserEntry");
    // As wide as the rows of the list above it.
    pinned->GetComponent<RectTransform>()->Place(UIAnchor::Bottom, {0, 18}, {960, LeaderboardEntry::kHeight + 10});
    container->userRow = pinned->GetComponent<LeaderboardEntry>();
    return container;
}

// ---- the main-menu dialog ------------------------------------------------------------------------

void LeaderboardDialog::Start() {
    // The index handed to the listener is ignored: a page depends on mode and period together, so
    // ShowSelected reads both tab groups afresh. The direct call at the end is needed because the
    // pages start inactive and no tab has been pressed yet.
    if (modeTabs) subs_ += modeTabs->onTabSelected.Subscribe([this](int) { ShowSelected(); });
    if (periodTabs) subs_ += periodTabs->onTabSelected.Subscribe([this](int) { ShowSelected(); });
    ShowSelected();
}

// A missing tab group or a negative index counts as the first tab, and the modulo keeps the index
// inside the array. Mode tab 1 with period tab 2 gives containers[1][2], the all-time Match3
// board. The result is null when that slot is empty.
LeaderboardContainer* LeaderboardDialog::Selected() const {
    const int m = modeTabs ? std::max(0, modeTabs->SelectedIndex()) : 0;
    const int p = periodTabs ? std::max(0, periodTabs->SelectedIndex()) : 0;
    return containers[static_cast<size_t>(m) % 2][static_cast<size_t>(p) % 3].get();
}

// The others go off first, so the old page and the new one are not active together. Pressing the
// tab that is already open leaves its page on throughout, without a disable and enable in between.
void LeaderboardDialog::ShowSelected() {
    LeaderboardContainer* selected = Selected();
    for (auto& row : containers) {
        for (auto& c : row) {
            if (c && c.get() != selected) c->GetObject()->SetActive(false);
        }
    }
    if (selected) selected->GetObject()->SetActive(true);
}

Object* LeaderboardDialogTemplate(Object* parent) {
    DialogFrame f = LocalizeTitle(BuildDialogFrame(parent, "LeaderboardDialog", "", kPanel), "leaderboardTitle");
    Object* panel = f.panel->GetObject();
    auto* dialog = f.root->AddComponent<LeaderboardDialog>();
    // The texts follow the order of modesInOrder below, which is also the first index of
    // containers.
    UITabGroup* modes = BuildTabs(panel, "ModeTab", {"modeMatchLine", "modeMatch3"}, -220, kTabsWidth);
    UITabGroup* periods = BuildTabs(panel, "PeriodTab", kPeriodKeys, -340, kTabsWidth);
    dialog->modeTabs = modes;
    dialog->periodTabs = periods;
    Object* pages = CreateUIObject("Pages", panel);
    // The tab rows cover 220 to 330 and 340 to 450 from the top of the panel; the pages begin 20
    // units below them.
    pages->GetComponent<RectTransform>()->Stretch(30, 470, 30, 30);
    const GameMode modesInOrder[] = {GameMode::MatchLine, GameMode::Match3};
    for (size_t m = 0; m < 2; ++m) {
        for (size_t p = 0; p < 3; ++p) dialog->containers[m][p] = BuildLeaderboardContainer(pages, modesInOrder[m], kPeriods[p]);
    }
    UIButton* close = AddDialogCloseButton(f, "LeaderboardCloseButton");
    // The listener holds a Ref instead of the raw pointer, so a call that comes after the dialog
    // is gone does nothing.
    Ref<LeaderboardDialog> ref = dialog;
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

// ---- the game-over dialog ----------------------------------------------------------------------

void LeaderboardDialogGameOver::Start() {
    // The mode is read once and kept for the life of the dialog. Without a GameManager it is None:
    // both panels stay hidden and Selected returns null.
    GameManager* gm = GameManager::Instance();
    mode_ = gm ? gm->CurrGameMode() : GameMode::None;
    auto show = [](ModePanel& p, bool on) {
        if (p.panel) p.panel->SetActive(on);
        if (p.title) p.title->SetActive(on);
    };
    show(match3, mode_ == GameMode::Match3);
    show(matchLine, mode_ == GameMode::MatchLine);
    for (ModePanel* p : {&match3, &matchLine}) {
        if (!p->periodTabs) continue;
        // Capturing p by value is what makes this work: it points at a member of the dialog, while
        // the loop variable itself is gone by the time a tab is pressed.
        subs_ += p->periodTabs->onTabSelected.Subscribe([this, p](int) { ShowSelected(*p); });
    }
    if (mode_ == GameMode::Match3) ShowSelected(match3);
    if (mode_ == GameMode::MatchLine) ShowSelected(matchLine);
}

LeaderboardContainer* LeaderboardDialogGameOver::Selected() const {
    const ModePanel* p = mode_ == GameMode::Match3 ? &match3 : mode_ == GameMode::MatchLine ? &matchLine : nullptr;
    if (!p) return nullptr;
    const int i = p->periodTabs ? std::max(0, p->periodTabs->SelectedIndex()) : 0;
    return p->containers[static_cast<size_t>(i) % 3].get();
}

// Touches the pages of one mode only; those of the other sit under a panel that Start has hidden.
// With period tab 1 chosen, slots 0 and 2 go off, then slot 1 goes on.
void LeaderboardDialogGameOver::ShowSelected(ModePanel& panel) {
    const int i = panel.periodTabs ? std::max(0, panel.periodTabs->SelectedIndex()) : 0;
    for (size_t p = 0; p < 3; ++p) {
        if (panel.containers[p] && static_cast<int>(p) != i) panel.containers[p]->GetObject()->SetActive(false);
    }
    if (auto& c = panel.containers[static_cast<size_t>(i) % 3]) c->GetObject()->SetActive(true);
}

void LeaderboardDialogGameOver::ShowRankUpCheerUp() {
    Object* cheer = rankUpCheer.get();
    if (!cheer) return;
    cheer->SetActive(true);
    // Set back on each call, so the pop starts small again. OutBack overshoots full size before
    // settling, and unscaled time lets it play while the game is paused.
    cheer->SetLocalScale(0.6f);
    Tweens::Scale(cheer, 1.0f, 0.35f).SetEase(Ease::OutBack).SetUnscaled(true);
}

Object* LeaderboardDialogGameOverTemplate(Object* parent) {
    DialogFrame f = BuildDialogFrame(parent, "LeaderboardDialogGameOver", "", kPanel);
    Object* panel = f.panel->GetObject();
    auto* dialog = f.root->AddComponent<LeaderboardDialogGameOver>();
    // The frame is built with an empty title; both mode titles go into the same band, and Start
    // shows one of them at most.
    Object* band = f.title ? f.title->GetObject()->Parent() : panel;

    // Makes the title and panel of one mode and leaves both hidden for Start to choose from. The
    // references are written straight into the dialog's own ModePanel through out.
    auto buildMode = [&](GameMode mode, const char* titleKey, LeaderboardDialogGameOver::ModePanel& out) {
        UILabel* title = Localize(CreateUILabel(band, std::string(EnumName(mode)) + "Title", "", DialogLook::kTitleSize,
                                                DialogLook::TitleColor()),
                                  titleKey);
        title->bold = true;
        title->shadow = true;
        title->rectTransform()->Stretch(24, 8, 24, 20);
        out.title = title->GetObject();
        Object* modePanel = CreateUIObject(std::string(EnumName(mode)) + "Panel", panel);
        modePanel->GetComponent<RectTransform>()->Stretch(0, 0, 0, 0);
        out.panel = modePanel;
        out.periodTabs = BuildTabs(modePanel, std::string(EnumName(mode)) + "PeriodTab",
                                   kPeriodKeys, -330, kTabsWidth);
        Object* pages = CreateUIObject("Pages", modePanel);
        pages->GetComponent<RectTransform>()->Stretch(30, 450, 30, 30);
        for (size_t p = 0; p < 3; ++p) out.containers[p] = BuildLeaderboardContainer(pages, mode, kPeriods[p]);
        modePanel->SetActive(false);
        title->GetObject()->SetActive(false);
    };
    buildMode(GameMode::Match3, "modeMatch3", dialog->match3);
    buildMode(GameMode::MatchLine, "modeMatchLine", dialog->matchLine);

    // The cheer for a better place today, over the tabs.
    UIImage* cheer = CreateUIImage(panel, "RankUpCheer", "button", ShellLook::Gold());
    cheer->SetNineSlice(58, 0.6f);
    cheer->raycastTarget = false;
    // Covers 196 to 324 from the top of the panel, ending 6 units above the period tabs at 330.
    // The other dialog has its mode tabs in this space.
    cheer->rectTransform()->Place(UIAnchor::Top, {0, -196}, {kTabsWidth, 128});
    UIImage* star = CreateUIImage(cheer->GetObject(), "Star", "icon_star");
    star->preserveAspect = true;
    star->raycastTarget = false;
    star->rectTransform()->Place(UIAnchor::Left, {24, 2}, {80, 80});
    UILabel* cheerText = Localize(CreateUILabel(cheer->GetObject(), "Text", "", 50, Color::FromHex(0x3B2A05)), "rankUpCheer");
    cheerText->bold = true;
    cheerText->wrap = true;  // two lines rather than a cheer too small to read
    // The star ends at 24 + 80 = 104, so the text begins 12 units after it.
    cheerText->rectTransform()->Stretch(116, 4, 24, 6);
    cheer->GetObject()->SetActive(false);
    dialog->rankUpCheer = cheer->GetObject();

    UIButton* close = AddDialogCloseButton(f, "LeaderboardCloseButton");
    Ref<LeaderboardDialogGameOver> ref = dialog;
    close->AddListener([ref] { if (ref) ref->OnClose(); });
    return f.root;
}

}  // namespace tessera
