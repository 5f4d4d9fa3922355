// The analytics file: one JSON line per event, written off the frame, rotated at its size cap.
#include "platform/services/analytics_file_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace tessera {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, so files left by one can't change the line counts or the
// directory listing of another.
class AnalyticsFileSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // finished name is read back from that same string.
        std::string pattern = (fs::temp_directory_path() / "tessera-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Uses ordered_json so that keys keep the order they have in the file, which the first test
    // compares. A line that isn't whole JSON throws and fails the test; a missing file gives an
    // empty list.
    static std::vector<nlohmann::ordered_json> Lines(const std::string& path) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    // The index goes into both the time and the value, so a test can tell which records survived
    // and in what order.
    static AnalyticsRecord Record(int i) {
        AnalyticsRecord r;
        r.timeMs = 1798146000123 + i;  // 2026-12-24T21:00:00.123Z
        r.name = "coin_source";
        r.params = {{"source", "collectable"}, {"value", std::to_string(i)}};
        r.userProperties = {{"user_lang", "English"}, {"coins", "5"}};
        return r;
    }
    std::string dir;
};

TEST_F(AnalyticsFileSinkTest, ALineHoldsTimeNameParametersAndUserPropertiesInOrder) {
    AnalyticsFileSink sink(dir);
    std::string status;
    ASSERT_TRUE(sink.Open(status)) << status;
    AnalyticsRecord r = Record(0);
    r.params.emplace_back("user_name", std::string("bad\xff") + "name");  // not UTF-8: kept, not thrown away
    sink.Write(r);
    sink.Flush();
    const auto lines = Lines(sink.Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["time"], "2026-12-24T21:00:00.123Z");
    EXPECT_EQ(lines[0]["name"], "coin_source");
    // The lone byte FF comes back as EF BF BD, the UTF-8 form of the replacement character, with
    // the text on both sides intact. Comparing the dumped text also checks the key order.
    EXPECT_EQ(lines[0]["params"].dump(), "{\"source\":\"collectable\",\"value\":\"0\",\"user_name\":\"bad\xEF\xBF\xBDname\"}");
    EXPECT_EQ(lines[0]["user_properties"].dump(), R"({"user_lang":"English","coins":"5"})");
}

// The worker gathers a burst before writing it, but never holds lines back for long: a few lines,
// and a burst larger than one batch, reach the file without anyone asking for a flush.
TEST_F(AnalyticsFileSinkTest, LinesReachTheFileSoonWithoutAFlush) {
    for (int burst : {3, 150}) {
        SCOPED_TRACE(burst);
        AnalyticsFileSink sink(dir);
        std::string status;
        ASSERT_TRUE(sink.Open(status)) << status;
        // Whole lines only: the worker may be halfway through one.
        auto ended = [&] {
            std::ifstream in(sink.Path());
            return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
        };
        // Both bursts share one directory, so the second starts from the lines of the first: 3 are
        // there already, and the wait is for 3 + 150 = 153.
        const size_t before = ended();
        for (int i = 0; i < burst; ++i) sink.Write(Record(i));
        size_t seen = 0;
        // 500 tries of 10 ms give the five seconds named in the message; the loop ends early once
        // the count is reached.
        for (int tries = 0; tries < 500 && seen < before + static_cast<size_t>(burst); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seen = ended();
        }
        EXPECT_EQ(seen, before + static_cast<size_t>(burst)) << "within five seconds";
    }
}

TEST_F(AnalyticsFileSinkTest, ASinkThatCannotOpenSaysWhyAndWritesNothing) {
    AnalyticsFileSink sink(dir + "/missing");
    std::string status;
    EXPECT_FALSE(sink.Open(status));
    EXPECT_NE(status.find("missing"), std::string::npos) << status;
    // Writing and flushing after a failed Open must do nothing, and must not create the file
    // either.
    sink.Write(Record(0));
    sink.Flush();
    EXPECT_FALSE(fs::exists(sink.Path()));
}

TEST_F(AnalyticsFileSinkTest, PastTheCapTheFileBecomesTheOlderOneAndNothingInBetweenIsLost) {
    // The fields of one record take roughly 150 bytes, so a file holds about three lines and 40
    // records force many rotations.
    const int64_t cap = 600;
    std::vector<int> seen;
    {
        AnalyticsFileSink sink(dir, cap);
        std::string status;
        ASSERT_TRUE(sink.Open(status));
        for (int i = 0; i < 40; ++i) sink.Write(Record(i));
        // Closing writes out what still waits.
    }
    // Never opened; it serves just to name the two paths.
    AnalyticsFileSink probe(dir, cap);
    ASSERT_TRUE(fs::exists(probe.OlderPath()));
    EXPECT_LE(fs::file_size(probe.Path()), static_cast<uintmax_t>(cap));
    EXPECT_LE(fs::file_size(probe.OlderPath()), static_cast<uintmax_t>(cap));
    // The older file is read first, so the values should climb across the join. Early records are
    // gone with the files that were replaced, so the list may start at any number but must then
    // rise by one up to 39.
    for (const auto& path : {probe.OlderPath(), probe.Path()}) {
        for (const auto& j : Lines(path)) seen.push_back(std::stoi(j["params"]["value"].get<std::string>()));
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 39);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << "the two files join without a gap";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), fs::directory_iterator()).size(), 2u)
        << "one older file at most";
}

TEST_F(AnalyticsFileSinkTest, ASecondRunAppendsAndCountsWhatIsThere) {
    // The sink closes at the end of each round, so the second one opens a file that already holds
    // a line and must add to it.
    for (int run = 0; run < 2; ++run) {
        AnalyticsFileSink sink(dir);
        std::string status;
        ASSERT_TRUE(sink.Open(status));
        sink.Write(Record(run));
    }
    const auto lines = Lines(dir + "/" + AnalyticsFileSink::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["params"]["value"], "1");
}

}  // namespace
}  // namespace tessera
