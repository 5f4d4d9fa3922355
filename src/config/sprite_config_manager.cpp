/*
 * Answers which sprite belongs to a piece colour, power-up, collectable or reward type. The
 * default constructor loads the catalogue from the asset, or takes the built-in one when the asset
 * cannot be read or parsed. Both sources pass through ParseSpriteDataConfig, which reads four
 * lists by way of ReadPairs. The constructor then turns those lists into maps, and GetSprite only
 * looks things up in them.
 */
#include "config/sprite_config_manager.h"

#include "config/json_read.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace tessera {
namespace {

using Json = nlohmann::json;

const char* const kSpriteAsset = "Configs/SpriteDataConfig";

std::unique_ptr<SpriteConfigManager>& InstanceSlot() {
    static std::unique_ptr<SpriteConfigManager> instance;
    return instance;
}

// Reads one list member; false only when the member is present and not a list. Pairs that cannot
// be read are logged and left out.
template <typename Pair>
bool ReadPairs(const Json& doc, const char* listName, std::vector<Pair>& out, std::string& error) {
    out.clear();
    auto it = doc.find(listName);
    // An absent or null list counts as empty, so a catalogue may leave out a whole category.
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array()) {
        error = std::string(".") + listName + " is not a list";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& item = (*it)[i];
        Pair pair;
        std::string problem;
        if (!item.is_object()) {
            // The checks run in order and the first one that fails fills problem; an empty problem
            // after the chain means the pair is accepted.
            problem = "not an object";
        } else if (!configjson::Field(item, "spriteID", pair.spriteID, problem)) {
            // problem set
        } else if (item.find("spriteID") == item.end() || item.find("spriteID")->is_null()) {
            problem = "no spriteID";
        } else if (!configjson::Field(item, "sprite", pair.sprite, problem)) {
            // problem set
        } else if (!pair.sprite.empty() && !Assets::IsSafeRelativePath(pair.sprite)) {
            problem = "sprite name is not a plain asset name";
        }
        if (!problem.empty()) {
            TLOG_ERROR("SpriteDataConfig: skipping " << listName << "[" << i << "]: " << problem);
            continue;
        }
        out.push_back(std::move(pair));
    }
    return true;
}

template <typename Key, typename Pair>
void AddFirstWithSprite(const std::vector<Pair>& pairs, std::map<Key, std::string>& map) {
    for (const Pair& pair : pairs) {
        // Skipped before the emplace so that an entry without a sprite does not claim its key: if
        // a key comes first with "" and then with "a", it maps to "a".
        if (pair.sprite.empty()) continue;
        map.emplace(pair.spriteID, pair.sprite);  // keeps the first entry of a key
    }
}

template <typename Key>
std::optional<std::string> Find(const std::map<Key, std::string>& map, Key key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace

SpriteConfigManager& SpriteConfigManager::Instance() {
    auto& slot = InstanceSlot();
    // Creating the manager reads the asset, so the cost of loading falls on the first caller.
    if (!slot) slot = std::make_unique<SpriteConfigManager>();
    return *slot;
}

// Destroys the previous manager, so references obtained from Instance before this call must not be
// used afterwards. Passing null empties the slot, and the next Instance call loads the catalogue
// afresh.
void SpriteConfigManager::SetInstanceForTests(std::unique_ptr<SpriteConfigManager> manager) {
    InstanceSlot() = std::move(manager);
}

SpriteConfigManager::SpriteConfigManager() : SpriteConfigManager(LoadSpriteDataConfig()) {}

// Copies what it needs into the maps, so data need not outlive the call.
SpriteConfigManager::SpriteConfigManager(const SpriteDataConfig& data) {
    AddFirstWithSprite(data.pentominoSpriteDatas, pentominoSprites_);
    AddFirstWithSprite(data.powerUpSpriteDatas, powerUpSprites_);
    AddFirstWithSprite(data.collectableSpriteDatas, collectableSprites_);
    AddFirstWithSprite(data.rewardSpriteDatas, rewardSprites_);
}

std::optional<std::string> SpriteConfigManager::GetSprite(pentominoColor color) const {
    return Find(pentominoSprites_, color);
}
std::optional<std::string> SpriteConfigManager::GetSprite(PowerUpType type) const {
    return Find(powerUpSprites_, type);
}
std::optional<std::string> SpriteConfigManager::GetSprite(COLLECTABLE collectable) const {
    return Find(collectableSprites_, collectable);
}
std::optional<std::string> SpriteConfigManager::GetSprite(RewardType type) const {
    return Find(rewardSprites_, type);
}

bool SpriteConfigManager::ParseSpriteDataConfig(const std::string& text, SpriteDataConfig& out,
                                                std::string& error) {
    Json doc;
    if (!configjson::Parse(text, doc, error)) return false;
    if (!configjson::ExpectObject(doc, "SpriteDataConfig", error)) return false;
    // The lists are gathered in a local object and moved to out only when all four have been read;
    // a member that is not a list fails the whole parse and leaves out as it was. A single bad
    // pair does not, since ReadPairs just drops it.
    SpriteDataConfig data;
    if (!ReadPairs(doc, "pentominoSpriteDatas", data.pentominoSpriteDatas, error) ||
        !ReadPairs(doc, "powerUpSpriteDatas", data.powerUpSpriteDatas, error) ||
        !ReadPairs(doc, "collectableSpriteDatas", data.collectableSpriteDatas, error) ||
        !ReadPairs(doc, "rewardSpriteDatas", data.rewardSpriteDatas, error))
        return false;
    out = std::move(data);
    return true;
}

const SpriteDataConfig& SpriteConfigManager::BuiltInSpriteDataConfig() {
    // Parsed once, on first use, and kept for the rest of the run, so the returned reference stays
    // valid.
    static const SpriteDataConfig builtIn = [] {
        SpriteDataConfig data;
        std::string error;
        if (!ParseSpriteDataConfig(BuiltInSpriteDataConfigJson(), data, error)) {
            // Only a broken build gets here; the tests parse the built-in text.
            TLOG_ERROR("SpriteDataConfig: built-in catalogue is invalid: " << error);
            // An empty catalogue makes each GetSprite return nullopt, and callers go on without
            // sprites.
            data = SpriteDataConfig{};
        }
        return data;
    }();
    return builtIn;
}

SpriteDataConfig SpriteConfigManager::LoadSpriteDataConfig() {
    std::string text;
    if (!Assets::ReadText(kSpriteAsset, text)) {
        TLOG_ERROR("SpriteDataConfig: asset \"" << kSpriteAsset
                                                << "\" is missing or unreadable; using the built-in catalogue");
        return BuiltInSpriteDataConfig();
    }
    SpriteDataConfig data;
    std::string error;
    // The fallback replaces the catalogue as a whole: lists read before the error are discarded,
    // not mixed with built-in ones.
    if (!ParseSpriteDataConfig(text, data, error)) {
        TLOG_ERROR("SpriteDataConfig: asset \"" << kSpriteAsset << "\" is malformed (" << error
                                                << "); using the built-in catalogue");
        return BuiltInSpriteDataConfig();
    }
    return data;
}

}  // namespace tessera
