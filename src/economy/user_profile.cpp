/*
 * Converts the player's profile to JSON and back while keeping the difference between no inventory
 * list and an empty one. ToJson leaves the member out when the optional is unset and writes [] for
 * an empty vector; FromJson reads an absent or null member as unset. FromJson builds everything in
 * locals and assigns the result only at the end, so an error return leaves the caller's profile as
 * it was.
 */
#include "economy/user_profile.h"

#include <limits>

namespace tessera {

nlohmann::json ToJson(const UserProfile& profile) {
    nlohmann::json j = nlohmann::json::object();
    if (profile.userInventories) {
        nlohmann::json list = nlohmann::json::array();
        for (const UserInventory& item : *profile.userInventories) {
            list.push_back({{"key", item.key}, {"useageLeft", item.useageLeft}});
        }
        j["userInventories"] = std::move(list);
    }
    return j;
}

namespace {

// Accepts only whole numbers that fit in 32 bits. The unsigned case goes first because nlohmann
// also counts unsigned values as integers, and reading a huge one as int64_t would wrap:
// 18446744073709551615 would come out as -1 and pass the range test below. A value such as 2.0 is
// held as a float and is refused.
bool ReadInt32(const nlohmann::json& j, int32_t& out) {
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

bool FromJson(const nlohmann::json& j, UserProfile& out, std::string& error) {
    if (!j.is_object()) {
        error = std::string("the profile is ") + j.type_name() + ", not an object";
        return false;
    }
    UserProfile profile;
    auto list = j.find("userInventories");
    if (list != j.end() && !list->is_null()) {
        if (!list->is_array()) {
            error = std::string("userInventories is ") + list->type_name() + ", not an array";
            return false;
        }
        std::vector<UserInventory> items;
        for (size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& e = (*list)[i];
            const std::string where = "userInventories[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                error = where + " is not an object";
                return false;
            }
            auto key = e.find("key");
            auto uses = e.find("useageLeft");
            UserInventory item;
            if (key == e.end() || !key->is_string()) {
                error = where + ".key is missing or not a string";
                return false;
            }
            item.key = key->get<std::string>();
            if (uses == e.end() || !ReadInt32(*uses, item.useageLeft)) {
                error = where + ".useageLeft is missing or not a 32-bit integer";
                return false;
            }
            items.push_back(std::move(item));
        }
        profile.userInventories = std::move(items);
    }
    out = std::move(profile);
    return true;
}

}  // namespace tessera
