/*
 * Checks the JSON helpers, which report failure by return value, default and log line instead of
 * by exception, and the conversion of enums to and from their names. Text goes through
 * TryParseJson and TryDumpJson, single members through JsonGet, and whole records through
 * TryGetJson. The test types at the top tie these together: the record holds an enum, so its
 * conversion also uses the name table. Where logging matters, an ErrorLog alive during the call
 * counts the errors.
 */
#include "platform/json_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/enum_util.h"
#include "platform/log.h"
#include "support/error_log.h"

namespace tessera {

// Test-only types; they live directly in namespace tessera because the name-table macro
// specialises a template of that namespace.
enum class JsonUtilTestMode : int32_t { Match3 = 0, MatchLine = 1, None = 2 };
// Match3 is zero, which is also the result of a failed parse, so the tests below start from
// another value to notice the reset.
TESSERA_ENUM_NAMES(JsonUtilTestMode, {JsonUtilTestMode::Match3, "Match3"},
                   {JsonUtilTestMode::MatchLine, "MatchLine"}, {JsonUtilTestMode::None, "None"})

enum class JsonUtilTestByte : uint8_t { Low = 1, High = 200 };
// Zero is left without a name on purpose: a failed parse gives a value that is neither Low nor
// High.
TESSERA_ENUM_NAMES(JsonUtilTestByte, {JsonUtilTestByte::Low, "Low"}, {JsonUtilTestByte::High, "High"})

struct JsonUtilTestRecord {
    // These initial values are what a member missing from the JSON falls back to; the partial
    // record test depends on them.
    JsonUtilTestMode mode = JsonUtilTestMode::None;
    int qty = 5;
    std::string label = "default";
    std::vector<int> cells;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(JsonUtilTestRecord, mode, qty, label, cells)

namespace {

using nlohmann::json;

using testing::ErrorLog;

TEST(TryParseJsonTest, ParsesValidTextAndRejectsTheRestWithoutThrowing) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"object", R"({"a": 1, "b": [true, null]})", true},
        {"array", "[1, 2, 3]", true},
        {"scalar", "42", true},
        {"surrounding whitespace", "  {}\n", true},
        {"empty text", "", false},
        {"only whitespace", "   ", false},
        {"cut short", R"({"a": [1, 2)", false},
        {"trailing garbage", "{} x", false},
        {"two values", "{}{}", false},
        {"single quotes", "{'a': 1}", false},
        {"comment", "// note\n{}", false},
        {"bad escape", R"("\q")", false},
        {"invalid UTF-8 in a string", "\"\xff\xfe\"", false},
        {"trailing NUL", std::string("{\"a\":1}\0", 8), false},
        {"NUL then garbage", std::string("{}\0garbage", 10), false},
        {"nan literal", "NaN", false},
    };
    for (const Case& c : cases) {
        // A new log for each case, so that the count covers this parse alone.
        ErrorLog log;
        // Filled beforehand so that a failed parse that merely left out alone would be noticed.
        json out = {{"previous", true}};
        bool ok = TryParseJson(c.text, out, "case " + std::string(c.name));
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(log.Count(), 0u) << c.name;
        } else {
            EXPECT_TRUE(out.is_null()) << c.name << ": a failed parse must not leave old content behind";
            ASSERT_EQ(log.Count(), 1u) << c.name;
            EXPECT_NE(log.Last().find("case " + std::string(c.name)), std::string::npos)
                << "the log line names what was being read: " << log.Last();
        }
    }
}

TEST(TryParseJsonTest, DeeplyNestedInputDoesNotCrash) {
    // 100000 open brackets without an end must fail cleanly, and the same text with its closing
    // brackets must parse. Nesting depth therefore must not use up the call stack.
    std::string deep(100000, '[');
    json out;
    ErrorLog log;
    EXPECT_FALSE(TryParseJson(deep, out, "deep"));
    deep += std::string(100000, ']');
    EXPECT_TRUE(TryParseJson(deep, out, "deep"));
}

TEST(TryDumpJsonTest, InvalidUtf8IsWrittenWithReplacementInsteadOfFailing) {
    ErrorLog log;
    // "c" is a separate string because a hex escape takes every hex digit that follows: "\xffc"
    // would be read as one escape.
    json value = {{"name", std::string("ab\xff") + "c"}, {"n", 3}};
    std::string text;
    ASSERT_TRUE(TryDumpJson(value, text, "profile"));
    // The dump succeeds, yet the replacement is still logged once, because the text no longer
    // matches the value.
    EXPECT_EQ(log.Count(), 1u);
    json back;
    ASSERT_TRUE(TryParseJson(text, back, "round trip"));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The literal is split before
    // "c" for the same reason as above.
    EXPECT_EQ(back["name"], "ab\xEF\xBF\xBD" "c");
    EXPECT_EQ(back["n"], 3);

    ErrorLog quiet;
    ASSERT_TRUE(TryDumpJson(json{{"ok", "fine"}}, text, "plain"));
    EXPECT_EQ(text, R"({"ok":"fine"})");
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST(JsonGetTest, ReadsOnlyMatchingKindsAndOtherwiseGivesTheDefault) {
    const json j = json::parse(R"({
        "i": 5, "neg": -3, "f": 1.5, "whole": 2.0, "s": "text", "b": true, "null": null,
        "big": 10000000000, "huge": 18446744073709551615, "arr": [1, 2], "obj": {"x": 1}
    })");
    EXPECT_EQ(JsonGet<int>(j, "i", 0), 5);
    EXPECT_EQ(JsonGet<int>(j, "neg", 0), -3);
    EXPECT_EQ(JsonGet<int>(j, "missing", 7), 7);
    EXPECT_EQ(JsonGet<int>(j, "f", 7), 7) << "1.5 is not an int";
    EXPECT_EQ(JsonGet<int>(j, "whole", 7), 7) << "2.0 is a float in JSON";
    EXPECT_EQ(JsonGet<int>(j, "s", 7), 7);
    EXPECT_EQ(JsonGet<int>(j, "b", 7), 7);
    EXPECT_EQ(JsonGet<int>(j, "null", 7), 7);
    // 10000000000 is above the int maximum of 2147483647 but fits int64_t, so only the narrower
    // read gives the default.
    EXPECT_EQ(JsonGet<int>(j, "big", 7), 7) << "out of range must not wrap";
    EXPECT_EQ(JsonGet<int64_t>(j, "big", 7), 10000000000LL);
    // This is the largest uint64_t, beyond the range of int64_t; the unsigned read below returns
    // it in full.
    EXPECT_EQ(JsonGet<int64_t>(j, "huge", 7), 7);
    EXPECT_EQ(JsonGet<uint64_t>(j, "huge", 7), 18446744073709551615ULL);
    EXPECT_EQ(JsonGet<unsigned>(j, "neg", 7u), 7u) << "negative into unsigned must not wrap";
    EXPECT_EQ(JsonGet<uint8_t>(j, "i", 0), 5);

    EXPECT_FLOAT_EQ(JsonGet<float>(j, "f", 0.0f), 1.5f);
    EXPECT_DOUBLE_EQ(JsonGet<double>(j, "i", 0.0), 5.0) << "an integer reads as a float";
    EXPECT_DOUBLE_EQ(JsonGet<double>(j, "s", -1.0), -1.0);

    EXPECT_EQ(JsonGet<bool>(j, "b", false), true);
    EXPECT_EQ(JsonGet<bool>(j, "i", false), false) << "numbers are not booleans";

    EXPECT_EQ(JsonGet(j, "s", "fallback"), "text");
    EXPECT_EQ(JsonGet(j, "i", "fallback"), "fallback");
    EXPECT_EQ(JsonGet<std::string>(j, "missing", "d"), "d");

    EXPECT_EQ(JsonGet<std::vector<int>>(j, "arr", {}), (std::vector<int>{1, 2}));
    // An object is not taken for a list of its values: the whole default comes back.
    EXPECT_EQ(JsonGet<std::vector<int>>(j, "obj", {9}), (std::vector<int>{9}));
    EXPECT_EQ(JsonGet<std::vector<int>>(j, "s", {9}), (std::vector<int>{9}));

    // When the value is not an object, each lookup gives the default. The string "i" is included
    // because it equals the key asked for.
    for (const json& notObject : {json(), json::array({1}), json(3), json("i")}) {
        EXPECT_EQ(JsonGet<int>(notObject, "i", 11), 11) << notObject.dump();
    }
}

TEST(JsonRecordTest, RecordsMapByMemberNameWithDefaultsForMissingMembers) {
    JsonUtilTestRecord full{JsonUtilTestMode::MatchLine, 12, "gift", {3, 4}};
    const json j = full;
    EXPECT_EQ(j, json::parse(R"({"mode": "MatchLine", "qty": 12, "label": "gift", "cells": [3, 4]})"));

    JsonUtilTestRecord back;
    ASSERT_TRUE(TryGetJson(j, back, "record"));
    EXPECT_EQ(back.mode, JsonUtilTestMode::MatchLine);
    EXPECT_EQ(back.qty, 12);
    EXPECT_EQ(back.label, "gift");
    EXPECT_EQ(back.cells, (std::vector<int>{3, 4}));

    JsonUtilTestRecord partial;
    // Members the record does not know, such as "unknown", are skipped and do not make the read
    // fail.
    ASSERT_TRUE(TryGetJson(json::parse(R"({"qty": 2, "unknown": [1]})"), partial, "partial"));
    EXPECT_EQ(partial.qty, 2);
    EXPECT_EQ(partial.mode, JsonUtilTestMode::None) << "missing members keep the record's defaults";
    EXPECT_EQ(partial.label, "default");
}

TEST(JsonRecordTest, MistypedRecordsAreRefusedAndLeaveTheTargetUntouched) {
    const char* bad[] = {
        R"({"qty": "many"})",
        R"({"label": 3})",
        R"({"cells": {"a": 1}})",
        R"([1, 2])",
        "null",
        "\"text\"",
    };
    for (const char* text : bad) {
        ErrorLog log;
        JsonUtilTestRecord target{JsonUtilTestMode::Match3, 99, "kept", {1}};
        // Reading straight into the target would show here: for {"label": 3} the missing qty would
        // already have been set to its default of 5 before label failed. The target may change
        // only once the whole record has been read.
        EXPECT_FALSE(TryGetJson(json::parse(text), target, "reward")) << text;
        EXPECT_EQ(target.qty, 99) << text;
        EXPECT_EQ(target.label, "kept") << text;
        EXPECT_EQ(log.Count(), 1u) << text;
    }
    int scalar = 4;
    ErrorLog log;
    // The JSON library's own conversion would cut 2.5 down to 2; here a fraction is refused and
    // the old value stays.
    EXPECT_FALSE(TryGetJson(json(2.5), scalar, "scalar"));
    EXPECT_EQ(scalar, 4);
}

// The enum-by-name helpers of platform/enum_util.h.

TEST(EnumUtilTest, TryParseEnumIsCaseSensitiveAndAcceptsDecimalNumbers) {
    struct Case {
        std::string text;
        bool ok;
        int32_t value;
    };
    // A number need not belong to a named value: 7 and -1 are accepted as they are. It must be
    // plain decimal, with an optional sign, and fit the underlying type, so 2147483647 passes and
    // 2147483648 does not.
    const Case cases[] = {
        {"Match3", true, 0},
        {"MatchLine", true, 1},
        {"None", true, 2},
        {"matchline", false, 0},
        {"MATCHLINE", false, 0},
        {"Matchline", false, 0},
        {" MatchLine", false, 0},
        {"MatchLine ", false, 0},
        {"", false, 0},
        {"1", true, 1},
        {"+1", true, 1},
        {"-1", true, -1},
        {"7", true, 7},
        {"0002", true, 2},
        {"1.0", false, 0},
        {"1e0", false, 0},
        {"0x1", false, 0},
        {"1a", false, 0},
        {" 1", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
    };
    for (const Case& c : cases) {
        JsonUtilTestMode out = JsonUtilTestMode::None;  // failure must reset it, not keep it
        EXPECT_EQ(TryParseEnum(c.text, out), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(static_cast<int32_t>(out), c.value) << "'" << c.text << "'";
    }
}

TEST(EnumUtilTest, FailureGivesTheZeroValueEvenWhenZeroHasNoName) {
    JsonUtilTestByte out = JsonUtilTestByte::High;
    // Fails on letter case alone, and overwrites High with 0.
    EXPECT_FALSE(TryParseEnum("low", out));
    EXPECT_EQ(static_cast<int>(out), 0);
    EXPECT_FALSE(TryParseEnum("256", out)) << "outside uint8_t";
    EXPECT_EQ(static_cast<int>(out), 0);
    EXPECT_FALSE(TryParseEnum("-1", out)) << "negative for an unsigned enumeration";
    // 255 has no name either, but it is the largest value a uint8_t holds, so it passes where 256
    // fails.
    EXPECT_TRUE(TryParseEnum("255", out));
    EXPECT_EQ(static_cast<int>(out), 255);
    EXPECT_TRUE(TryParseEnum("High", out));
    EXPECT_EQ(out, JsonUtilTestByte::High);

    EXPECT_EQ(ParseEnumOr("nope", JsonUtilTestMode::MatchLine), JsonUtilTestMode::MatchLine);
    // The fallback is used only when parsing fails; a valid name wins even when it differs from
    // the fallback.
    EXPECT_EQ(ParseEnumOr("None", JsonUtilTestMode::MatchLine), JsonUtilTestMode::None);
}

TEST(EnumUtilTest, JsonRoundTripIsByName) {
    for (JsonUtilTestMode mode : {JsonUtilTestMode::Match3, JsonUtilTestMode::MatchLine, JsonUtilTestMode::None}) {
        const json j = mode;
        ASSERT_TRUE(j.is_string());
        EXPECT_EQ(j.get<std::string>(), EnumName(mode));
        EXPECT_EQ(j.get<JsonUtilTestMode>(), mode);
        EXPECT_EQ(json::parse(j.dump()).get<JsonUtilTestMode>(), mode);
    }
    EXPECT_EQ(json(JsonUtilTestMode::MatchLine).dump(), "\"MatchLine\"");

    // A value without a name is written as its number and reads back as the same value.
    const auto unnamed = static_cast<JsonUtilTestMode>(7);
    EXPECT_EQ(EnumName(unnamed), "7");
    EXPECT_EQ(json(unnamed).get<JsonUtilTestMode>(), unnamed);

    // Older data may hold the number itself.
    EXPECT_EQ(json(1).get<JsonUtilTestMode>(), JsonUtilTestMode::MatchLine);
    // Digits inside a string are accepted too, as in TryParseEnum.
    EXPECT_EQ(json("2").get<JsonUtilTestMode>(), JsonUtilTestMode::None);

    for (const json& bad : {json("matchline"), json(1.5), json(true), json(nullptr), json::array()}) {
        // Reading an enum from unsuitable JSON does not throw but gives the zero value. For this
        // enum that is Match3, so the caller cannot tell bad data from a stored "Match3".
        EXPECT_EQ(bad.get<JsonUtilTestMode>(), JsonUtilTestMode::Match3) << bad.dump();
    }
}

}  // namespace
}  // namespace tessera
