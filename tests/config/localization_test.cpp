// The language files and the service that reads them: the strict table reader, the rows a
// language file keeps, the choice of language at start and its fallbacks, and the shipped files
// (every language has every English key, with the same placeholders).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "config/language_table.h"
#include "config/localization_service.h"
#include "config/ui_localization.h"
#include "config_test_support.h"
#include "platform/assets.h"
#include "platform/csv.h"
#include "platform/object.h"
#include "platform/storage/prefs.h"
#include "platform/system_language.h"
#include "platform/ui/ui_label.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing_config::ErrorLog;
using testing_config::ScratchDir;

// One input text and the records it must give. A record is a list of fields, so an empty line
// expects one record holding one empty field.
struct CsvCase {
    const char* name;
    std::string text;
    std::vector<CsvRecord> records;
};

// A line break ends a record only outside quotes: k,"a\r\nb" stays one record, and its second
// field keeps both bytes. A final line break adds no record, so "a,b\nc,d" gives two records with
// or without it, while an empty text gives none.
TEST(CsvReaderTest, ReadsQuotedFieldsLineBreaksAndBothLineEnds) {
    const CsvCase cases[] = {
        {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"comma in quotes", "k,\"one, two\"\n", {{"k", "one, two"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"line break in quotes", "k,\"line 1\nline 2\"\nz,y\n", {{"k", "line 1\nline 2"}, {"z", "y"}}},
        {"crlf kept inside quotes", "k,\"a\r\nb\"\r\n", {{"k", "a\r\nb"}}},
        {"empty fields", ",,\n", {{"", "", ""}}},
        {"empty line", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty quoted", "\"\",x\n", {{"", "x"}}},
        {"byte-order mark", "\xEF\xBB\xBFkey,text\n", {{"key", "text"}}},
        {"utf-8 text", "k,Привет 日本語\n", {{"k", "Привет 日本語"}}},
        {"nothing", "", {}},
    };
    for (const CsvCase& c : cases) {
        // A fresh table and error for each case, so rows from one text can't help the next one
        // pass.
        CsvTable table;
        std::string error;
        EXPECT_TRUE(CsvReader::Parse(c.text, table, error)) << c.name << ": " << error;
        EXPECT_EQ(table.records, c.records) << c.name;
    }
}

TEST(CsvReaderTest, RefusesMalformedTablesNamingTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"a,b\nc,d\"e\n", "line 2: a quote inside an unquoted field"},
        {"k,\"closed\"x\n", "line 1: text after a closing quote"},
        {"a\nk,\"open\nstill open", "line 2: a quoted field is not closed"},
        {"a,b\rc,d\n", "line 1: a carriage return without a line feed"},
        {std::string("a,b\nc,d\0e\n", 10), "line 2: NUL byte"},
        {"k,\xC3\x28\n", "line 1: not UTF-8 text"},
        {"k,\xE0\x80\xAF\n", "line 1: not UTF-8 text"},    // an overlong slash
        {"k,\xED\xA0\x80\n", "line 1: not UTF-8 text"},    // a lone surrogate
        {"k,\xF0\x9F\x98\n", "line 1: not UTF-8 text"},    // cut short
    };
    for (const auto& [text, error] : cases) {
        CsvTable table;
        // Puts a row in first, so the empty table checked below shows that a refused parse also
        // removes what the table held before.
        table.records.push_back({"left over"});
        std::string got;
        EXPECT_FALSE(CsvReader::Parse(text, table, got)) << error;
        EXPECT_EQ(got, error);
        EXPECT_TRUE(table.records.empty()) << error;
    }
}

// The header row is dropped, and so are rows with an empty key, an empty text or no second field.
// Of two rows with one key the first wins and the second is logged as an error. A third column is
// ignored, which leaves room for notes.
TEST(LanguageTableTest, KeepsKeyedRowsAndTheFirstOfTwins) {
    ErrorLog log;
    LanguageTable table;
    std::string error;
    ASSERT_TRUE(ParseLanguageTable("key,text\n"
                                   "hello,Hello\n"
                                   ",orphan text\n"
                                   "blank,\n"
                                   "lonely\n"
                                   "hello,Hello again\n"
                                   "note,\"With, a comma\",a note for translators\n",
                                   table, error));
    EXPECT_EQ(table, (LanguageTable{{"hello", "Hello"}, {"note", "With, a comma"}}));
    EXPECT_TRUE(log.Contains("Key hello already exist"));

    // The table still holds the two rows read above, so finding it empty after these refusals
    // shows that a failed parse doesn't leave old rows in place.
    EXPECT_FALSE(ParseLanguageTable("", table, error));
    EXPECT_EQ(error, "no header row");
    EXPECT_FALSE(ParseLanguageTable("key,text\nk,\"unclosed\n", table, error));
    EXPECT_TRUE(table.empty());
}

// The number in braces is an index into the arguments, so a text may repeat placeholders or change
// their order. Braces without a number inside are copied as they are. PlaceholdersOf gives each
// index once and in ascending order, "{1} of {0}, {1}" becoming "0,1", so two texts can be
// compared even when their word order differs.
TEST(LanguageTableTest, FormatsAndComparesPlaceholders) {
    EXPECT_EQ(FormatText("I scored {0} in {1}. {0}!", {"12", "Tessera"}), "I scored 12 in Tessera. 12!");
    EXPECT_EQ(FormatText("{1} before {0}", {"a", "b"}), "b before a");
    EXPECT_EQ(FormatText("{0} and {2}", {"x"}), "x and {2}");  // no argument: left as it is
    EXPECT_EQ(FormatText("{x} {} {0", {"y"}), "{x} {} {0");
    EXPECT_EQ(PlaceholdersOf("{1} of {0}, {1}"), "0,1");
    EXPECT_EQ(PlaceholdersOf("no placeholder"), "");
}

// The variables are asked in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. An empty value, or one
// that names no known language, passes the question on: LC_ALL=C with LANG=ja_JP.UTF-8 gives
// Japanese. The encoding after the dot and the part after @ don't count. For Chinese the script or
// region decides, so zh_SG and zh_TW give different names.
TEST(SystemLanguageTest, ReadsTheEnvironmentInGettextOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "German"},
        {{{"LANG", "zh_CN.UTF-8"}}, "Chinese"},
        {{{"LANG", "zh_SG"}}, "Chinese"},
        {{{"LANGUAGE", "zh-Hans"}}, "Chinese"},
        {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
        {{{"LANG", "zh_Hant_HK"}}, "ChineseTraditional"},
        {{{"LANG", "pt_BR.UTF-8"}}, "Portuguese"},
        {{{"LANG", "ja_JP.eucJP@x"}}, "Japanese"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "French"},
        {{{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "tr_TR.UTF-8"}}, "Turkish"},
        {{{"LC_ALL", "it_IT"}, {"LANGUAGE", "ru_RU:en"}}, "Russian"},
        {{{"LANGUAGE", "xx:es_ES"}}, "Spanish"},          // the first preference we can name
        {{{"LANGUAGE", ""}, {"LANG", "de_AT"}}, "German"},
        {{{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, "Japanese"},
        {{{"LANG", "C.UTF-8"}}, "Unknown"},
        {{{"LANG", "POSIX"}}, "Unknown"},
        {{{"LANG", "xx_YY"}}, "Unknown"},
        {{}, "Unknown"},
    };
    for (const Case& c : cases) {
        // The lookup reads the case's own map, so the test neither depends on the process
        // environment nor changes it. A null pointer stands for an unset variable, which differs
        // from one set to an empty text.
        const std::string got = SystemLanguage::NameFrom([&](const char* variable) -> const char* {
            auto it = c.env.find(variable);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(got, c.expected) << described;
    }
}

// Sets (or clears) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, because the pointer from getenv may no longer be
    // valid after setenv. A null value clears the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again rather than left
    // as an empty text.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A service over scratch language files, with the system language set through LANG.
class LocalizationServiceTest : public testing::EngineTest {
protected:
    // Clears the stored language, which would otherwise win over the system language a test sets,
    // and makes the scratch directory the only asset root.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::DeleteAll();
        Assets::SetRoots({dir.Path()});
    }
    // The roots are reset before the restart, so that whatever the service loads next no longer
    // comes from the scratch directory.
    void TearDown() override {
        Prefs::DeleteAll();
        Assets::ResetRoots();
        LocalizationService::Restart();
        EngineTest::TearDown();
    }
    // The three other variables are cleared because each of them wins over LANG. The environment
    // is put back when this returns, so the tests rely on Restart choosing the language at once
    // and not at first use.
    void Start(const char* systemLocale) {
        ScopedEnv language("LANGUAGE", nullptr), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", systemLocale);
        LocalizationService::Restart();
    }
    LocalizationService& Service() { return LocalizationService::Instance(); }

    ScratchDir dir;
    ErrorLog log;
};

// With nothing stored, the name of the system language is stored, "Unknown" included, whether or
// not a file exists for it. That is why the language shown and the name stored can differ in the
// same row.
TEST_F(LocalizationServiceTest, StartsInTheStoredLanguageElseTheSystemOne) {
    dir.Write("Localization/English.csv", "key,text\nhello,Hello\n");
    dir.Write("Localization/German.csv", "key,text\nhello,Hallo\n");
    dir.Write("Localization/Chinese.csv", "key,text\nhello,你好\n");
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* system;
        const char* current;
        const char* text;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"German", "zh_CN.UTF-8", "German", "Hallo", "German"},
        {nullptr, "zh_CN.UTF-8", "Chinese", "你好", "Chinese"},
        {nullptr, "de_DE.UTF-8", "German", "Hallo", "German"},
        // A language without a file shows English; its name stays stored for the next start.
        {nullptr, "nl_NL.UTF-8", "English", "Hello", "Dutch"},
        {"Korean", "de_DE.UTF-8", "English", "Hello", "Korean"},
        {nullptr, "C.UTF-8", "English", "Hello", "Unknown"},
        // A stored value that is not a language name never reaches another file.
        {"../Localization/German", "de_DE.UTF-8", "English", "Hello", "../Localization/German"},
    };
    for (const Case& c : cases) {
        // Each start may write the stored name, so it is cleared before every case, or the next
        // one would begin with a stored language.
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetString(LocalizationService::kStoredKey, c.stored);
        Start(c.system);
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " + c.system);
        EXPECT_EQ(Service().Localization(), c.current);
        EXPECT_EQ(Service().GetTextByKey("hello"), c.text);
        EXPECT_EQ(Prefs::GetString(LocalizationService::kStoredKey), c.storedAfter);
    }
}

TEST_F(LocalizationServiceTest, AMalformedFileShowsEnglishAndNoEnglishShowsErrorTexts) {
    dir.Write("Localization/English.csv", "key,text\nhello,Hello\n");
    // The quote is never closed, so the strict reader refuses the whole file and the service shows
    // no part of it.
    dir.Write("Localization/German.csv", "key,text\nhello,\"Hallo\n");
    Prefs::SetString(LocalizationService::kStoredKey, "German");
    // "C" names no language, but that doesn't matter here because the stored German is tried
    // first.
    Start("C");
    EXPECT_EQ(Service().Localization(), "English");
    EXPECT_EQ(Service().GetTextByKey("hello"), "Hello");
    EXPECT_TRUE(log.Contains("\"Localization/German.csv\" is malformed (line 2: a quoted field is not closed)"));
    EXPECT_EQ(Prefs::GetString(LocalizationService::kStoredKey), "German");

    // Now neither German nor its fallback can be read. The service still reports English, and each
    // text becomes a mark holding its key, so a missing text can be seen and traced on screen. An
    // empty key has a mark of its own.
    std::filesystem::remove(dir.Path() + "/Localization/English.csv");
    Service().SetLocalization("German");
    EXPECT_EQ(Service().Localization(), "English");
    EXPECT_EQ(Service().GetTextByKey("hello"), "[ERROR KEY hello]");
    EXPECT_EQ(Service().GetTextByKey(""), "[EMPTY]");
    EXPECT_TRUE(log.Contains("no usable English file"));
}

TEST_F(LocalizationServiceTest, ChangingTheLanguageStoresItAndRedrawsBoundLabels) {
    // The file holds a backslash followed by the letter n, not a line break; the labels below must
    // show it as a real break.
    dir.Write("Localization/English.csv", "key,text\nbest,Best {0}\ntwo,One\\nTwo\n");
    dir.Write("Localization/French.csv", "key,text\nbest,Record {0}\ntwo,Un\\nDeux\n");
    Start("en_GB.UTF-8");
    int announced = 0;
    // Subscribed after the start, so the count covers only the changes made below.
    Subscription sub = LocalizationService::OnChangeLocalization.Subscribe([&] { ++announced; });

    Object* root = Object::Create("Labels");
    UILabel* best = Localize(root->AddComponent<UILabel>(), "best", {"120"});
    Object* other = Object::Create("Other");
    UILabel* two = Localize(other->AddComponent<UILabel>(), "two");
    other->SetActive(false);  // a hidden label is redrawn too, so it is right when it shows
    EXPECT_EQ(best->text, "Best 120");
    EXPECT_EQ(two->text, "One\nTwo");

    // Nothing sets the labels again: the change alone must redraw them, and each binding keeps its
    // arguments, so "120" moves from "Best 120" to "Record 120".
    Service().SetLocalization("French");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Prefs::GetString(LocalizationService::kStoredKey), "French");
    EXPECT_EQ(best->text, "Record 120");
    EXPECT_EQ(two->text, "Un\nDeux");
    // New arguments redraw the label at once in the current language, without a language change.
    LocalizationOf(best)->SetArgs({"99"});
    EXPECT_EQ(best->text, "Record 99");
    Object::Destroy(root);
    Object::Destroy(other);
    // Runs a frame between the destroy calls and the next change, so that the change meets labels
    // that are already gone.
    Frames(1);
    Service().SetLocalization("English");  // a destroyed label no longer listens
    EXPECT_EQ(announced, 2);
}

TEST(LocalizationServiceParceNewLineTest, TurnsBackslashNIntoLineBreaks) {
    // A doubled backslash is not an escape: its second half still pairs with the n to make a line
    // break, and the first half stays. A lone backslash at the end is kept.
    EXPECT_EQ(LocalizationService::ParceNewLine("a\\nb\\\\nc\\"), "a\nb\\\nc\\");
}

// The shipped files: every offered language has a file that reads strictly, with every key of
// English and the same placeholders in each text.
TEST(ShippedLanguagesTest, EveryLanguageHasEveryEnglishKeyWithItsPlaceholders) {
    Assets::SetRoots({TESSERA_SOURCE_ASSETS});
    LanguageTable english;
    ASSERT_TRUE(LocalizationService::LoadTable("English", english));
    // With an empty English table the loop over its keys would check nothing and the test would
    // pass.
    ASSERT_FALSE(english.empty());
    std::set<std::string> offered;
    for (const auto& language : LocalizationService::OfferedLanguages()) {
        offered.insert(language.name);
        SCOPED_TRACE(language.name);
        LanguageTable table;
        ASSERT_TRUE(LocalizationService::LoadTable(language.name, table));
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            // A missing key is recorded and the loop goes on, so one run lists every gap of a
            // language. The iterator must not be read in this case.
            if (it == table.end()) {
                ADD_FAILURE() << "no \"" << key << "\"";
                continue;
            }
            EXPECT_EQ(PlaceholdersOf(it->second), PlaceholdersOf(text)) << key << ": " << it->second;
        }
        // The other direction: a key that English lacks fails too, which catches misspelt and
        // left-over keys.
        for (const auto& [key, text] : table) EXPECT_TRUE(english.count(key)) << "\"" << key << "\" is not an English key";
    }
    // Every file on disk is offered.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TESSERA_SOURCE_ASSETS) + "/Localization")) {
        // The file name without its extension must be an offered language name, so a file added
        // without an entry in the offered list fails here.
        EXPECT_TRUE(offered.count(entry.path().stem().string())) << entry.path();
    }
    Assets::ResetRoots();
}

}  // namespace
}  // namespace tessera
