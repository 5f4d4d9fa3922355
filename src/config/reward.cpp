/*
 * Converts a Reward to and from JSON, with the type as its name.
 */
#include "config/reward.h"

namespace tessera {

using configjson::Field;

bool FromJson(const nlohmann::json& j, Reward& out, std::string& error) {
    if (!configjson::ExpectObject(j, "Reward", error)) return false;
    // Filled as a copy, so a failed read leaves out unchanged.
    Reward r = out;
    if (!Field(j, "rewardType", r.rewardType, error) || !Field(j, "qty", r.qty, error)) return false;
    out = r;
    return true;
}

nlohmann::json ToJson(const Reward& r) {
    return nlohmann::json{{"rewardType", EnumName(r.rewardType)}, {"qty", r.qty}};
}

}  // namespace tessera
