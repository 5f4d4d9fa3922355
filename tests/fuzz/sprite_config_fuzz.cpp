// The SpriteDataConfig parser: any bytes either parse into a catalogue or are refused, and every
// sprite the catalogue hands out is a non-empty, safe asset name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/sprite_config_manager.h"
#include "fuzz_common.h"
#include "platform/assets.h"

using namespace tessera;

namespace {
void CheckSprite(const std::optional<std::string>& sprite) {
    TESSERA_FUZZ_CHECK(!sprite || (!sprite->empty() && Assets::IsSafeRelativePath(*sprite)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    std::string text(reinterpret_cast<const char*>(data), size);
    SpriteDataConfig config;
    std::string error;
    if (!SpriteConfigManager::ParseSpriteDataConfig(text, config, error)) {
        TESSERA_FUZZ_CHECK(!error.empty());
        return 0;
    }
    SpriteConfigManager catalogue(config);
    for (int32_t v = -1; v <= 8; ++v) {
        CheckSprite(catalogue.GetSprite(static_cast<pentominoColor>(v)));
        CheckSprite(catalogue.GetSprite(static_cast<PowerUpType>(v)));
        CheckSprite(catalogue.GetSprite(static_cast<COLLECTABLE>(v)));
        CheckSprite(catalogue.GetSprite(static_cast<RewardType>(v)));
    }
    return 0;
}
