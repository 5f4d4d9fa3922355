/*
 * Checks asset lookup against throw-away folders: which root answers first, when the .json name is
 * tried, which paths are refused and where the default roots lie. The root list is shared by the
 * whole process, so a test sets or resets it before reading, and the fixture's TearDown puts the
 * defaults back for whatever runs next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "config_test_support.h"

namespace tessera {
namespace {

using testing_config::ErrorLog;
using testing_config::ScratchDir;

class AssetsTest : public ::testing::Test {
protected:
    void TearDown() override { Assets::ResetRoots(); }
    ScratchDir generated, source;
};

TEST_F(AssetsTest, RootsAreSearchedInOrderAndJsonIsTriedBeforeTheBarePath) {
    source.Write("Configs/A.json", "source A");
    generated.Write("Configs/A", "generated bare A");
    source.Write("Configs/B.json", "source B");
    generated.Write("Art/x.png", "png");
    Assets::SetRoots({generated.Path(), source.Path()});

    std::string text;
    // The first root wins even with the bare name; the second root is only a fallback.
    ASSERT_TRUE(Assets::ReadText("Configs/A", text));
    EXPECT_EQ(text, "generated bare A");
    // The bare file is still there, so the same request now has two candidates in the first root
    // and must switch to the .json one. A result cached from the earlier read would fail here.
    generated.Write("Configs/A.json", "generated A");
    ASSERT_TRUE(Assets::ReadText("Configs/A", text));
    EXPECT_EQ(text, "generated A");
    ASSERT_TRUE(Assets::ReadText("Configs/B", text));
    EXPECT_EQ(text, "source B");
    EXPECT_EQ(Assets::Resolve("Art/x.png"), generated.Path() + "/Art/x.png");
    // text still holds "source B" at this point, so the emptiness check that follows proves that a
    // failed read clears its output.
    EXPECT_FALSE(Assets::ReadText("Configs/C", text));
    EXPECT_TRUE(text.empty());
    // A folder is not an asset.
    EXPECT_EQ(Assets::Resolve("Configs"), "");
}

TEST_F(AssetsTest, PathsThatLeaveTheRootAreRefused) {
    source.Write("inside/secret.json", "no");
    // The root is the inner folder, so several of the paths below would reach the real secret.json
    // if they were followed. Their refusal therefore comes from the path itself, not from a
    // missing file.
    Assets::SetRoots({source.Path() + "/inside"});
    ErrorLog log;
    std::string text;
    // The last entry gives its length, 3 + 1 + 3 = 7, because a plain C string would end at the
    // embedded zero byte and test "sec" instead.
    for (const std::string& path : {std::string("../inside/secret"), std::string("a/../../secret"),
                                    std::string("..\\secret"), source.Path() + "/inside/secret",
                                    std::string("/etc/passwd"), std::string(""), std::string("sec\0ret", 7)}) {
        EXPECT_FALSE(Assets::ReadText(path, text)) << path;
    }
    // One error line for each of the seven paths: a refusal is logged, not silent.
    EXPECT_EQ(log.Lines().size(), 7u);
    // Names that merely contain dots are fine.
    EXPECT_TRUE(Assets::IsSafeRelativePath("Art/..mino.png"));
    EXPECT_TRUE(Assets::IsSafeRelativePath("Configs/Game..Config"));
    EXPECT_TRUE(Assets::ReadText("secret", text));
}

TEST_F(AssetsTest, DefaultRootsAreFoundFromTheExecutableNotTheSourceTree) {
    Assets::ResetRoots();
    auto roots = Assets::Roots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(std::find(roots.begin(), roots.end(), std::string(TESSERA_SOURCE_ASSETS)), roots.end());
    std::string text;
    EXPECT_TRUE(Assets::ReadText("Configs/GameConfig", text)) << "the build tree holds the shipped assets";
    EXPECT_NE(Assets::Resolve("Configs/GameConfig").find(roots.front()), std::string::npos);

    setenv(Assets::kEnvironmentVariable, "/somewhere/else", 1);
    Assets::ResetRoots();
    EXPECT_EQ(Assets::Roots().front(), "/somewhere/else");
    // The variable goes before the reset, because ResetRoots takes it into account and would
    // otherwise bring "/somewhere/else" back.
    unsetenv(Assets::kEnvironmentVariable);
    Assets::ResetRoots();
}

}  // namespace
}  // namespace tessera
