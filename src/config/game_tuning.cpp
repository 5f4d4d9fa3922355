#include "config/game_tuning.h"

#include <cmath>

#include "platform/log.h"

namespace tessera {
namespace {

bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool NotNegative(float v) { return std::isfinite(v) && v >= 0; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool PositiveScale(const Vec3& v) { return Finite(v) && v.x > 0 && v.y > 0 && v.z > 0; }

// Each member with the test it must pass; a failing one takes the default's value.
template <typename F>
void ForEachCheck(F&& check) {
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
    check("callTimeOutOnClearing", &GameTuning::callTimeOutOnClearing, [](int32_t v) { return v >= 0; });
    check("timeoutDuration", &GameTuning::timeoutDuration, Positive);
    check("BombTileMaxCount", &GameTuning::BombTileMaxCount, [](int32_t v) { return v >= 0; });
    check("targetFrameRate", &GameTuning::targetFrameRate, [](int32_t v) { return v >= 1; });
    check("MaxReviveCount", &GameTuning::MaxReviveCount, [](int64_t v) { return v >= 0; });
}

}  // namespace

std::vector<std::string> UnsoundTuningValues(const GameTuning& t) {
    std::vector<std::string> names;
    ForEachCheck([&](const char* name, auto member, auto sound) {
        if (!sound(t.*member)) names.emplace_back(name);
    });
    return names;
}

GameTuning ReadGameTuning(const GameTuning& scene, const RemoteConfig& remote) {
    GameTuning t = scene;
    t.MaxReviveCount = remote.MaxReviveCount;
    const GameTuning defaults;
    ForEachCheck([&](const char* name, auto member, auto sound) {
        if (sound(t.*member)) return;
        TLOG_ERROR("GameTuning: " << name << " cannot be right; the default is kept");
        t.*member = defaults.*member;
    });
    return t;
}

}  // namespace tessera
