#pragma once
// SpriteConfigManager: which sprite draws each piece colour, power-up, collectable and reward
// type, from the asset "Configs/SpriteDataConfig". A sprite is a name ("mino_3"); the renderer
// resolves it as the asset "Art/<name>.png".
//
// A plain object created on first use of Instance(); the maps never change afterwards. A missing
// or malformed asset is logged and the built-in copy of the shipped catalogue is used.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/board_enums.h"
#include "config/reward.h"
#include "config/power_up_type.h"

namespace tessera {

struct PentominoSpriteData {
    pentominoColor spriteID{};
    std::string sprite;  // empty: this pair has no sprite
    bool operator==(const PentominoSpriteData&) const = default;
};

struct PowerUpSpriteData {
    PowerUpType spriteID{};
    std::string sprite;
    bool operator==(const PowerUpSpriteData&) const = default;
};

struct CollectableSpriteData {
    COLLECTABLE spriteID{};
    std::string sprite;
    bool operator==(const CollectableSpriteData&) const = default;
};

struct RewardSpriteData {
    RewardType spriteID{};
    std::string sprite;
    bool operator==(const RewardSpriteData&) const = default;
};

// The asset's four lists of (spriteID, sprite) pairs.
struct SpriteDataConfig {
    std::vector<PentominoSpriteData> pentominoSpriteDatas;
    std::vector<PowerUpSpriteData> powerUpSpriteDatas;
    std::vector<CollectableSpriteData> collectableSpriteDatas;
    std::vector<RewardSpriteData> rewardSpriteDatas;
    bool operator==(const SpriteDataConfig&) const = default;
};

class SpriteConfigManager {
public:
    static SpriteConfigManager& Instance();
    // Tests: install a catalogue; nullptr makes the next Instance() load the asset again.
    static void SetInstanceForTests(std::unique_ptr<SpriteConfigManager> manager);

    // Loads the asset (or the built-in catalogue).
    SpriteConfigManager();
    // For each list in turn, the first pair of a key that has a sprite wins; pairs without one
    // are skipped.
    explicit SpriteConfigManager(const SpriteDataConfig& data);

    std::optional<std::string> GetSprite(pentominoColor color) const;
    std::optional<std::string> GetSprite(PowerUpType type) const;
    std::optional<std::string> GetSprite(COLLECTABLE collectable) const;
    std::optional<std::string> GetSprite(RewardType type) const;

    // Loading, exposed for tests and fuzzing.
    static SpriteDataConfig LoadSpriteDataConfig();
    // False with a message when the text is not a catalogue (invalid JSON, not an object, a list
    // that is not a list). A single pair that cannot be read (unknown key, sprite not a text, a
    // sprite name that is not a safe asset path) is left out with an error log.
    static bool ParseSpriteDataConfig(const std::string& text, SpriteDataConfig& out, std::string& error);
    static const SpriteDataConfig& BuiltInSpriteDataConfig();
    static const char* BuiltInSpriteDataConfigJson();

private:
    std::map<pentominoColor, std::string> pentominoSprites_;
    std::map<PowerUpType, std::string> powerUpSprites_;
    std::map<COLLECTABLE, std::string> collectableSprites_;
    std::map<RewardType, std::string> rewardSprites_;
};

}  // namespace tessera
