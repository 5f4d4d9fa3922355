// The tests read English texts unless a test chooses a language: the system language, which
// the game starts in when a data folder has none stored, is pinned to English for the run.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class EnglishByDefault : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("LANGUAGE", "en", 1); }
};

[[maybe_unused]] ::testing::Environment* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishByDefault);

}  // namespace
