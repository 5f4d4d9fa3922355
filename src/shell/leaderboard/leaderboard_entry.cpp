/*
 * Builds the rows and the divider of a leaderboard list and writes an entry's values into a row.
 * The row template stores its labels in the component and then calls Set, which works through
 * those references; later calls replace texts and colours in place. Names pass through FitName on
 * the way to the label, so only the shown text is shortened while data keeps the full name.
 */
#include "shell/leaderboard/leaderboard_entry.h"

#include "platform/ui/ui.h"

namespace tessera {
namespace {

// The columns of a row (reference units): a four-digit rank, the name, a seven-digit score.
constexpr float kRankWidth = 160;
constexpr float kNameWidth = 400;
// In a row 900 wide the name covers 200 to 600 and the score 624 to 874, so there are 24 units to
// spare before the two columns overlap.
constexpr float kScoreWidth = 250;

// A name too wide for its column ends in an ellipsis: shrunk to fit, a long name would be too
// small to read on a small phone.
std::string FitName(const UILabel& label, std::string name) {
    // Measures with the label's own size and weight, so these have to be set before a name is
    // fitted.
    auto width = [&label](const std::string& t) { return MeasureUIText(t, label.fontSize, label.bold).x; };
    if (width(name) <= kNameWidth) return name;
    while (!name.empty()) {
        // Drop one UTF-8 character from the end.
        size_t cut = name.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        // In "José" the last byte is a continuation byte, so cut steps back to the lead byte and
        // both go, leaving "Jos". Removing single bytes would leave broken UTF-8 to measure and
        // draw.
        name.resize(cut);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (width(name + "\u2026") <= kNameWidth) return name + "\u2026";
    }
    // Reached with an empty name, when not even one character and the ellipsis fit.
    return name;
}

}  // namespace

void LeaderboardEntry::Set(const std::optional<LeaderboardEntryData>& entry) {
    data = entry;
    // A missing entry takes the colour of the other players.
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
    put(nameText, nameText ? FitName(*nameText, entry->displayName) : entry->displayName);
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
    // Sizes that still read on the smallest phone (48 units: 8 pixels there).
    UILabel* rank = CreateUILabel(visual, "RankText", "--", 52);
    rank->bold = true;
    rank->rectTransform()->Place(UIAnchor::Left, {20, 0}, {kRankWidth, 90});
    UILabel* name = CreateUILabel(visual, "NameText", "--", 50);
    name->SetAlignment(TextAlignH::Left);
    name->rectTransform()->Place(UIAnchor::Left, {20 + kRankWidth + 20, 0}, {kNameWidth, 90});
    UILabel* score = CreateUILabel(visual, "ScoreText", "--", 52);
    score->bold = true;
    score->SetAlignment(TextAlignH::Right);
    score->rectTransform()->Place(UIAnchor::Right, {-26, 0}, {kScoreWidth, 90});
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
        // The factor i - 1 puts the dots at -40, 0 and 40, centred on the divider with gaps of 24.
        UIImage* dot = CreateUIImage(divider, "Dot" + std::to_string(i), "circle", Color{1, 1, 1, 0.55f});
        dot->raycastTarget = false;
        dot->rectTransform()->Place(UIAnchor::Center, {static_cast<float>(i - 1) * 40, 0}, {16, 16});
    }
    return divider;
}

}  // namespace tessera
