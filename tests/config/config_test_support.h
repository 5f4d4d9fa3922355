#pragma once
// Shared fixture pieces for the configuration tests: captured error log lines, scratch asset
// folders, and installed fake services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config_manager.h"
#include "config/sprite_config_manager.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/services/services.h"
#include "support/error_log.h"

namespace tessera::testing_config {

using ::tessera::testing::ErrorLog;

// A fresh folder under the system temp folder, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tessera_config_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }
    std::string Write(const std::string& relPath, const std::string& content) const {
        auto p = path_ / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// Installs a fake remote-config client and a local crash reporter; restores defaults after.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::Clear();
        remote = std::make_shared<FakeRemoteConfigClient>();
        crash = std::make_shared<LocalCrashReporter>();
        Services::SetRemoteConfig(remote);
        Services::SetCrashReporter(crash);
    }
    void TearDown() override {
        MainThread::Clear();
        Services::ResetAll();
        GameConfigManager::SetInstanceForTests(nullptr);
        Assets::ResetRoots();
    }

    std::shared_ptr<FakeRemoteConfigClient> remote;
    std::shared_ptr<LocalCrashReporter> crash;
};

}  // namespace tessera::testing_config
