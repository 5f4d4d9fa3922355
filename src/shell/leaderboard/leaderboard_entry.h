#pragma once
// One row of a leaderboard: rank, name and score. The row object is placed by the list's layout;
// what is drawn hangs under its "Visual" child, which the rank-up climb moves and scales.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace tessera {

class UILabel;
class UIImage;

struct LeaderboardEntryData {
    std::string displayName;
    std::string playFabID;
    int32_t rank = 0;  // 1-based
    int32_t score = 0;
    bool currentUser = false;

    LeaderboardEntryData() = default;
    LeaderboardEntryData(std::string name, std::string id, int32_t r, int32_t s, bool user)
        : displayName(std::move(name)), playFabID(std::move(id)), rank(r), score(s), currentUser(user) {}
};

class LeaderboardEntry : public Component {
public:
    static Color OwnColor() { return Color::FromHex(0x39E27A); }
    static Color OtherColor() { return Color::White(); }
    static constexpr float kHeight = 112;

    Ref<UILabel> rankText;
    Ref<UILabel> nameText;
    Ref<UILabel> scoreText;
    Ref<UIImage> background;
    Ref<Object> visual;

    std::optional<LeaderboardEntryData> data;

    // Nothing: "--" everywhere. A rank or score of 0 or less shows "--". Green for the player's
    // own row, white for the others.
    void Set(const std::optional<LeaderboardEntryData>& entry);
};

// A row (pinned: the player's own row under the list, with its own backing).
Object* LeaderboardEntryTemplate(Object* parent);
Object* LeaderboardDividerTemplate(Object* parent);

}  // namespace tessera
