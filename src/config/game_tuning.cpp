/*
 * Builds the tuning record in two stages. LoadGameTuning lays the asset's text over the shipped
 * values through ParseGameTuning, and ReadGameTuning later adds the remote revive count and checks
 * the result again. Both stages and UnsoundTuningValues walk one table, ForEachMember, which pairs
 * a member's name with its pointer and its test, so a bad value costs only its own member.
 */
#include "config/game_tuning.h"

#include <cmath>
#include <string_view>

#include "config/json_read.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace tessera {

// A vector of the tuning asset: {"x": .., "y": .., "z": ..}; an absent axis keeps its value.
bool FromJson(const configjson::Json& j, Vec3& out, std::string& error) {
    // Needed before the Field calls: find on a JSON value that is not an object gives end, so a
    // number or a list would pass as a vector with every axis absent.
    if (!configjson::ExpectObject(j, "vector", error)) return false;
    // Works on a copy so that a bad z cannot leave x and y already changed. Starting from out
    // keeps absent axes: {"y": 5} over {0, 3, 0} gives {0, 5, 0}.
    Vec3 v = out;
    if (!configjson::Field(j, "x", v.x, error) || !configjson::Field(j, "y", v.y, error) ||
        !configjson::Field(j, "z", v.z, error)) {
        return false;
    }
    out = v;
    return true;
}

namespace {

bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool NotNegative(float v) { return std::isfinite(v) && v >= 0; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// One bad axis fails the whole vector: {"x": 0} over a scale of 0.7 gives {0, 0.7, 0.7}, which is
// refused, so all three axes fall back together.
bool PositiveScale(const Vec3& v) { return Finite(v) && v.x > 0 && v.y > 0 && v.z > 0; }

constexpr std::string_view kRevives = "MaxReviveCount";

// Each member with its name and the test it must pass.
template <typename F>
void ForEachMember(F&& check) {
    // A member left out of this table is neither read from the asset nor checked. The callback
    // must be generic, since the member pointers and tests differ in type.
    check("numberOfpolyominoUnitStandNextToEachOthers", &GameTuning::numberOfpolyominoUnitStandNextToEachOthers,
          [](int32_t v) { return v >= 1; });
    check("spacing", &GameTuning::spacing, Positive);
    check("polyominoHolderDefaultScale", &GameTuning::polyominoHolderDefaultScale, PositiveScale);
    check("rotateSpeed", &GameTuning::rotateSpeed, Positive);
    check("dragSpeed", &GameTuning::dragSpeed, Positive);
    check("touchOrDragThresHold", &GameTuning::touchOrDragThresHold, NotNegative);
    check("movingOffset", &GameTuning::movingOffset, Finite);
    check("refillDelayTime", &GameTuning::refillDelayTime, NotNegative);
    check("numberOfStartColor", &GameTuning::numberOfStartColor, [](int32_t v) { return v >= 0; });
    check("colorIncreasementStep", &GameTuning::colorIncreasementStep, [](int32_t v) { return v >= 0; });
    check("increaseNumberOfColorBaseOnPlayerScore", &GameTuning::increaseNumberOfColorBaseOnPlayerScore,
          [](bool) { return true; });
    check("callTimeOutOnClearing", &GameTuning::callTimeOutOnClearing, [](int32_t v) { return v >= 0; });
    check("timeoutDuration", &GameTuning::timeoutDuration, Positive);
    check("BombTileMaxCount", &GameTuning::BombTileMaxCount, [](int32_t v) { return v >= 0; });
    check("targetFrameRate", &GameTuning::targetFrameRate, [](int32_t v) { return v >= 1; });
    // data() is usable as a C string here because the view covers a whole literal.
    check(kRevives.data(), &GameTuning::MaxReviveCount, [](int64_t v) { return v >= 0; });
}

}  // namespace

const GameTuning& ShippedGameTuning() {
    // Built once, on the first call; members not set here keep the record's own defaults, such as
    // spacing 2.
    static const GameTuning shipped = [] {
        GameTuning t;
        t.targetFrameRate = 60;
        t.touchOrDragThresHold = 0.2f;
        t.callTimeOutOnClearing = 10;
        return t;
    }();
    return shipped;
}

GameTuning ParseGameTuning(const std::string& text, const GameTuning& base, const std::string& source) {
    configjson::Json j;
    std::string error;
    if (!configjson::Parse(text, j, error) || !configjson::ExpectObject(j, "the tuning", error)) {
        TLOG_ERROR("GameTuning: \"" << source << "\" is not a tuning record (" << error << "); every value keeps its default");
        return base;
    }
    GameTuning t = base;
    ForEachMember([&](const char* name, auto member, auto sound) {
        // Compares text, not pointers, because kRevives is a string_view. An asset that does
        // contain this member has it ignored without a log.
        if (name == kRevives) return;
        // Seeded with base's value because Field succeeds without writing when the member is
        // absent; the same value is then tested and stored back.
        auto value = t.*member;
        std::string problem;
        if (!configjson::Field(j, name, value, problem)) {
            TLOG_ERROR("GameTuning: \"" << source << "\" " << problem << "; " << name << " keeps its default");
        } else if (!sound(value)) {
            TLOG_ERROR("GameTuning: \"" << source << "\" ." << name << " cannot be right; it keeps its default");
        } else {
            t.*member = value;
        }
    });
    return t;
}

GameTuning LoadGameTuning() {
    std::string text;
    if (!Assets::ReadText(kGameTuningAsset, text)) {
        TLOG_ERROR("GameTuning: asset \"" << kGameTuningAsset << "\" is missing; every value keeps its default");
        return ShippedGameTuning();
    }
    return ParseGameTuning(text, ShippedGameTuning(), kGameTuningAsset);
}

std::vector<std::string> UnsoundTuningValues(const GameTuning& t) {
    std::vector<std::string> names;
    ForEachMember([&](const char* name, auto member, auto sound) {
        if (!sound(t.*member)) names.emplace_back(name);
    });
    return names;
}

GameTuning ReadGameTuning(const GameTuning& local, const RemoteConfig& remote) {
    GameTuning t = local;
    // Set before the walk so the remote count is tested too: -1 fails and becomes 1.
    t.MaxReviveCount = remote.MaxReviveCount;
    // The fallback is a new record, not the shipped one: a targetFrameRate of 0 becomes 30 here,
    // not 60.
    const GameTuning defaults;
    ForEachMember([&](const char* name, auto member, auto sound) {
        if (sound(t.*member)) return;
        TLOG_ERROR("GameTuning: " << name << " cannot be right; the default is kept");
        t.*member = defaults.*member;
    });
    return t;
}

}  // namespace tessera
