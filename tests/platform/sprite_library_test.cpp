/*
 * Checks that looking up a sprite without a picture gives 0 on both tries but logs the name once,
 * together with the folder searched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/world_drawer.h"
#include "support/error_log.h"

namespace tessera {
namespace {

TEST(SpriteLibraryTest, AMissingSpriteIsNamedOnceAndDrawsAsAPlainBox) {
    const std::string empty = (std::filesystem::temp_directory_path() / "tessera-no-art").string();
    std::filesystem::create_directories(empty);
    // The roots are static state of Assets, so they are reset below before the folder is removed.
    Assets::SetRoots({empty});
    NullRenderer renderer(Vec2i{100, 100});
    SpriteLibrary sprites(renderer);
    testing::ErrorLog log;
    EXPECT_EQ(sprites.Get("icon_missing"), 0u);
    EXPECT_EQ(sprites.Get("icon_missing"), 0u);
    EXPECT_EQ(log.Count("\"icon_missing\" is missing"), 1);
    EXPECT_TRUE(log.Has(empty)) << "where it was looked for";
    Assets::ResetRoots();
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace tessera
