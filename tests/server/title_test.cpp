// The title file: what it refuses, and when its boards start a new version.
#include <gtest/gtest.h>

#include "server/clock.h"
#include "server/title.h"

namespace tessera::server {
namespace {

// Pastes raw text into a title, so a caller can pass two statistics joined by a comma or swap the
// head. {"StatisticName":"A"} becomes {"TitleId":"T1","Statistics":[{"StatisticName":"A"}]}.
std::string WithStatistic(const std::string& statistic, const std::string& head = R"("TitleId":"T1")") {
    return "{" + head + R"(,"Statistics":[)" + statistic + "]}";
}

// The cases cover broken JSON, an absent title id, unknown enum words, a duplicate and an empty
// name, and an epoch that isn't a time.
TEST(TitleFile, RefusesWhatItCannotServe) {
    const std::string cases[] = {
        "not json",
        R"({"Statistics":[]})",
        WithStatistic(R"({"StatisticName":"A","AggregationMethod":"Min"})"),
        WithStatistic(R"({"StatisticName":"A","VersionChangeInterval":"Month"})"),
        WithStatistic(R"({"StatisticName":"A","ClientPost":"Anything"})"),
        WithStatistic(R"({"StatisticName":"A"},{"StatisticName":"A"})"),
        WithStatistic(R"({"StatisticName":""})"),
        WithStatistic(R"({"StatisticName":"A"})", R"("TitleId":"T1","VersionEpoch":"yesterday")"),
    };
    for (const auto& text : cases) {
        // A fresh string for each case, so a message left by the previous one can't satisfy the
        // check that an error was given.
        std::string error;
        EXPECT_FALSE(Title::FromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // The accepted title comes from the same helper, which shows that the refusals above are due
    // to the altered fields and not to the text around them.
    auto ok = Title::FromJson(WithStatistic(R"({"StatisticName":"A","AggregationMethod":"Max"})"), error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->Find("A")->aggregation, Aggregation::Max);
    EXPECT_EQ(ok->Find("A")->clientPost, ClientPost::None);  // nothing is open to clients unless said
    EXPECT_EQ(ok->Find("B"), nullptr);
}

// A version is the number of resets passed since the period that holds the epoch, not the number
// of full periods since the epoch itself. Nine hours after the 15:00 epoch the daily board is
// already at version 1.
TEST(TitleFile, VersionsCountResetsAtMidnightAndOnMondays) {
    std::string error;
    auto title = Title::FromJson(
        R"({"TitleId":"T1","VersionEpoch":"2026-03-04T15:00:00Z","Statistics":[
            {"StatisticName":"D","VersionChangeInterval":"Day"},
            {"StatisticName":"W","VersionChangeInterval":"Week"},
            {"StatisticName":"N"}]})",
        error);
    ASSERT_TRUE(title) << error;
    struct Case {
        const char* at;
        const char* stat;
        int64_t version;
        const char* next;
    };
    // The epoch is a Wednesday afternoon: the first day began at its midnight, the first
    // week on the Monday before.
    const Case cases[] = {
        {"2026-03-04T15:00:00Z", "D", 0, "2026-03-05T00:00:00Z"},
        {"2026-03-04T23:59:59.999Z", "D", 0, "2026-03-05T00:00:00Z"},
        {"2026-03-05T00:00:00Z", "D", 1, "2026-03-06T00:00:00Z"},
        {"2026-03-14T12:00:00Z", "D", 10, "2026-03-15T00:00:00Z"},
        {"2026-03-04T15:00:00Z", "W", 0, "2026-03-09T00:00:00Z"},
        {"2026-03-08T23:59:59Z", "W", 0, "2026-03-09T00:00:00Z"},
        {"2026-03-09T00:00:00Z", "W", 1, "2026-03-16T00:00:00Z"},
        {"2026-01-01T00:00:00Z", "D", 0, "2026-03-05T00:00:00Z"},  // before the epoch
    };
    // For example, March 14 is ten midnights after March 4, hence daily version 10. The first week
    // began on Monday, March 2, so the weekly board first resets on March 9. A time before the
    // epoch stays at version 0 with the first reset still ahead.
    for (const auto& c : cases) {
        int64_t ms = 0;
        // Stops on a mistyped time in the table, which would otherwise be tested as 0 ms.
        ASSERT_TRUE(ParseUtc(c.at, ms)) << c.at;
        const auto v = title->VersionAt(*title->Find(c.stat), ms);
        EXPECT_EQ(v.version, c.version) << c.stat << " at " << c.at;
        ASSERT_TRUE(v.nextResetMs);
        EXPECT_EQ(FormatUtc(*v.nextResetMs), c.next) << c.stat << " at " << c.at;
    }
    // A statistic without an interval stays at version 0 and has no next reset.
    const auto never = title->VersionAt(*title->Find("N"), 0);
    EXPECT_EQ(never.version, 0);
    EXPECT_FALSE(never.nextResetMs);
}

}  // namespace
}  // namespace tessera::server
