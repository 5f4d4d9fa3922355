#include "shell/leaderboard/leaderboard_entry.h"

#include "platform/ui/ui.h"

namespace tessera {

void LeaderboardEntry::Set(const std::optional<LeaderboardEntryData>& entry) {
    data = entry;
    const Color color = entry && entry->currentUser ? OwnColor() : OtherColor();
    auto put = [&color](const Ref<UILabel>& label, const std::string& text) {
        if (!label) return;
        label->text = text;
        label->color = color;
    };
    if (!entry) {
        put(rankText, "--");
        put(nameText, "--");
        put(scoreText, "--");
        return;
    }
    put(rankText, entry->rank <= 0 ? "--" : std::to_string(entry->rank));
    put(nameText, entry->displayName);
    put(scoreText, entry->score <= 0 ? "--" : std::to_string(entry->score));
    if (background) background->color = entry->currentUser ? Color::FromHex(0x1D5C3A, 0.85f) : Color::FromHex(0x27304F, 0.9f);
}

Object* LeaderboardEntryTemplate(Object* parent) {
    Object* row = CreateUIObject("LeaderboardEntry", parent);
    row->GetComponent<RectTransform>()->SetSize({900, LeaderboardEntry::kHeight});
    auto* entry = row->AddComponent<LeaderboardEntry>();
    Object* visual = CreateUIObject("Visual", row);
    entry->visual = visual;
    UIImage* back = CreateUIPanel(visual, "Background", "panel_dark", Color::FromHex(0x27304F, 0.9f));
    back->SetNineSlice(56, 0.4f);
    back->raycastTarget = false;
    back->rectTransform()->Stretch(6, 4, 6, 4);
    entry->background = back;
    UILabel* rank = CreateUILabel(visual, "RankText", "--", 46);
    rank->bold = true;
    rank->rectTransform()->Place(UIAnchor::Left, {20, 0}, {140, 90});
    UILabel* name = CreateUILabel(visual, "NameText", "--", 44);
    name->SetAlignment(TextAlignH::Left);
    name->rectTransform()->Place(UIAnchor::Left, {180, 0}, {480, 90});
    UILabel* score = CreateUILabel(visual, "ScoreText", "--", 46);
    score->bold = true;
    score->SetAlignment(TextAlignH::Right);
    score->rectTransform()->Place(UIAnchor::Right, {-30, 0}, {230, 90});
    entry->rankText = rank;
    entry->nameText = name;
    entry->scoreText = score;
    entry->Set(std::nullopt);
    return row;
}

Object* LeaderboardDividerTemplate(Object* parent) {
    Object* divider = CreateUIObject("LeaderboardDivider", parent);
    divider->GetComponent<RectTransform>()->SetSize({900, 60});
    for (int i = 0; i < 3; ++i) {
        UIImage* dot = CreateUIImage(divider, "Dot" + std::to_string(i), "circle", Color{1, 1, 1, 0.55f});
        dot->raycastTarget = false;
        dot->rectTransform()->Place(UIAnchor::Center, {static_cast<float>(i - 1) * 40, 0}, {16, 16});
    }
    return divider;
}

}  // namespace tessera
