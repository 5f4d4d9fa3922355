// The desktop share sheet: the message to the clipboard, the picture to the desktop's opener,
// started without a shell so that a path is always one argument.
#include "platform/services/share_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tessera {
namespace {

TEST(DesktopShareSheet, CopiesTheMessageAndOpensThePictureAsOneArgument) {
    std::vector<std::string> copied;
    std::vector<std::vector<std::string>> started;
    DesktopShareSheet::Options o;
    o.copy = [&copied](const std::string& text) {
        copied.push_back(text);
        return true;
    };
    o.spawn = [&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    };
    DesktopShareSheet sheet(o);
    const std::string path = "/data/my pictures/it's; rm -rf ~ $(reboot).jpg";
    const ShareOutcome outcome = sheet.ShareImage(path, "I scored 12", "I scored 12");
    EXPECT_TRUE(outcome.copied);
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(copied, std::vector<std::string>{"I scored 12"});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", path}));

    // Nothing saved: only the message goes.
    started.clear();
    EXPECT_FALSE(sheet.ShareImage("", "msg", "msg").opened);
    EXPECT_TRUE(started.empty());
}

TEST(DesktopShareSheet, SpawnRunsTheProgramDirectlyWithoutAShell) {
    char pattern[] = "/tmp/tessera-spawn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // A shell would expand, split or run this; the program gets it as it stands.
    const std::string name = dir + "/a b;$(echo x) `id` 'q' \"z\" *";
    ASSERT_TRUE(DesktopShareSheet::Spawn({"touch", name}));
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_FALSE(DesktopShareSheet::Spawn({"tessera-no-such-opener"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessera
