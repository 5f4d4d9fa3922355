/*
 * Converts a PowerUp to and from JSON, with the type written as its name rather than its number.
 */
#include "config/power_up.h"

namespace tessera {

using configjson::Field;

bool FromJson(const nlohmann::json& j, PowerUp& out, std::string& error) {
    if (!configjson::ExpectObject(j, "PowerUp", error)) return false;
    // Reading goes into a copy that replaces out only after all four fields succeed, so a failure
    // leaves the caller's record unchanged.
    PowerUp p = out;
    if (!Field(j, "cost", p.cost, error) || !Field(j, "powerUpType", p.powerUpType, error) ||
        !Field(j, "unlockScore", p.unlockScore, error) ||
        !Field(j, "initialFreeUsage", p.initialFreeUsage, error))
        return false;
    out = p;
    return true;
}

nlohmann::json ToJson(const PowerUp& p) {
    return nlohmann::json{{"cost", p.cost},
                          {"powerUpType", EnumName(p.powerUpType)},
                          {"unlockScore", p.unlockScore},
                          {"initialFreeUsage", p.initialFreeUsage}};
}

}  // namespace tessera
