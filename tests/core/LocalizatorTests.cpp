/*
 * Checks the static text table behind Localizator, which is filled on the first query from the
 * live LocalizationLanguage component and then kept until Unload. The tests put file text into
 * such a component, query the table and look at the answer and the log, since an unusable file
 * gives a substitute text and one error line. The table, the default language and the list flag
 * are shared state, so loops that query them call Unload before each case. The component has to be
 * in place before the first query; later changes to it are not seen.
 */
#include "core/Localizator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../platform/core/HostileFiles.h"
#include "LocalizationFixture.h"
#include "StoreTestSupport.h"

namespace {

using citydrive::Language;
using citydrive::Localizator;
using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;
using loc_test::Wrap;

class LocalizatorTest : public loc_test::LocalizationTest {};

struct ReadingCase {
    const char* name;
    std::string file;
    const char* key;
    Language language;
    std::string expected;
};

TEST_F(LocalizatorTest, ReadsTextsAsWritten) {
    // An empty Russian text gives the key, not the English x. German is not declared in its case,
    // so the de text is ignored and the English garage is used. The 200,000 nested elements are
    // there because a reader that called itself once per level would risk running out of stack.
    const ReadingCase cases[] = {
        {"plain", Wrap(R"(<Line text="Garazh"><en>Garage</en><ru>Гараж</ru></Line>)"), "Garazh", Language::Russian,
         "Гараж"},
        {"entities stay undecoded", Wrap(R"(<Line text="k"><en>Tom &amp; Jerry &#1044; &lt;</en></Line>)"), "k",
         Language::English, "Tom &amp; Jerry &#1044; &lt;"},
        {"entities in the key too", Wrap(R"(<Line text="a&amp;b"><en>x</en></Line>)"), "a&amp;b",
         Language::English, "x"},
        {"CDATA is literal", Wrap(R"(<Line text="k"><en><![CDATA[<b>Bold</b> &amp; co]]></en></Line>)"), "k",
         Language::English, "<b>Bold</b> &amp; co"},
        {"text around CDATA joins it", Wrap(R"(<Line text="k"><en>a<![CDATA[<]]>b</en></Line>)"), "k",
         Language::English, "a<b"},
        {"comments and instructions are skipped", Wrap(R"(<Line text="k"><en>Hel<!-- x -->l<?pi y?>o</en></Line>)"),
         "k", Language::English, "Hello"},
        {"nested elements give their text", Wrap(R"(<Line text="k"><en>a<i>b</i>c</en></Line>)"), "k",
         Language::English, "abc"},
        {"nested 200,000 deep", Wrap("<Line text=\"k\"><en>a" + hostile::NestedElements(200000, "b") + "c</en></Line>"),
         "k", Language::English, "abc"},
        {"surrounding spaces are kept", Wrap(R"(<Line text="k"><en>  two  words </en></Line>)"), "k",
         Language::English, "  two  words "},
        {"empty text is the key", Wrap(R"(<Line text="k"><en>x</en><ru></ru></Line>)"), "k", Language::Russian, "k"},
        {"self-closed text is the key", Wrap(R"(<Line text="k"><en>x</en><ru/></Line>)"), "k", Language::Russian,
         "k"},
        {"later line wins", Wrap(R"(<Line text="k"><en>old</en></Line><Line text="k"><en>new</en></Line>)"), "k",
         Language::English, "new"},
        {"earlier line keeps what the later lacks",
         Wrap(R"(<Line text="k"><en>old</en><ru>старый</ru></Line><Line text="k"><en>new</en></Line>)"), "k",
         Language::Russian, "старый"},
        {"first child of one line wins", Wrap(R"(<Line text="k"><en>first</en><en>second</en></Line>)"), "k",
         Language::English, "first"},
        {"undeclared tags and other attributes are ignored",
         Wrap(R"(<Line text="k" id="7"><de>Garage</de><en>garage</en></Line>)"), "k", Language::German, "garage"},
        {"only the first body counts",
         Wrap(R"(<Line text="k"><en>first</en></Line>)") + Wrap(R"(<Line text="k"><en>second</en></Line>)"), "k",
         Language::English, "first"},
        {"other elements than Line are skipped", Wrap(R"(<Note text="k"><en>no</en></Note>)"), "k",
         Language::English, "String not found (dl: False)string k"},
        {"a leading byte order mark", "\xEF\xBB\xBF" + Wrap(R"(<Line text="k"><en>bom</en></Line>)"), "k",
         Language::English, "bom"},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is static, so without this the first case's texts would answer the others.
        Localizator::Unload();
        // Components of earlier cases stay alive in this loop, so the load has to take the one
        // made last.
        MakeLanguage(c.file);
        LogCapture log;
        EXPECT_EQ(Localizator::GetString(c.key, c.language), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(LocalizatorTest, ARepeatedTagOnlyFillsTheFirstLanguage) {
    MakeLanguage(R"(<body><Languages><Russian tag="t"/><English tag="t"/></Languages>)"
                 R"(<Text><Line text="k"><t>текст</t></Line></Text></body>)");
    // Both languages claim the tag t. Russian is declared first and gets the text, and English
    // gets no entry at all, not even an empty one.
    const auto& texts = Localizator::strings().at("k");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.begin()->first, Language::Russian);
}

TEST_F(LocalizatorTest, AnUnknownLanguageIsSkippedAndTheRestLoads) {
    LogCapture log;
    MakeLanguage(R"(<body><Languages><Klingon tag="kl"/><Russian tag="ru"/></Languages>)"
                 R"(<Text><Line text="k"><kl>Qapla</kl><ru>Ура</ru></Line></Text></body>)");
    EXPECT_EQ(Localizator::GetString("k", Language::Russian), "Ура");
    // The kl text is dropped with its language, so one entry remains. The unknown name is logged
    // once but not as an error, as the file is still usable.
    EXPECT_EQ(Localizator::strings().at("k").size(), 1u);
    EXPECT_EQ(log.Count("Unknown language \"Klingon\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

struct FailureCase {
    const char* name;
    std::optional<std::string> file;  // none: no LocalizationLanguage at all
    std::string errorLine;            // the whole line, or its start when it ends with "("
};

TEST_F(LocalizatorTest, AnUnusableFileLeavesAnEmptyTableAndOneErrorLine) {
    // In the first three cases a reason follows the opening bracket, and its wording is left open
    // here; the others have a fixed line. In the last case a valid body sits inside root, which
    // shows that a body has to be the top element to count.
    const FailureCase cases[] = {
        {"empty text", "", "Can't load loc file! ("},
        {"not XML", "just words", "Can't load loc file! ("},
        {"unclosed element", "<body><Text><Line text=\"k\"><en>x</en></Line></Text>", "Can't load loc file! ("},
        {"no LocalizationLanguage", std::nullopt, "Can't load loc file! (no LocalizationLanguage in the scene)"},
        {"no body", "<root><Text/></root>", "<body> tag in loc file could not found!"},
        {"body below the top", "<root>" + Wrap(R"(<Line text="k"><en>x</en></Line>)") + "</root>",
         "<body> tag in loc file could not found!"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Localizator::Unload();
        citydrive::LocalizationLanguage* language = c.file ? MakeLanguage(*c.file) : nullptr;
        LogCapture log;
        EXPECT_EQ(Localizator::GetString("k", Language::English), "String not found (dl: False)string k");
        // This second query must not try the load again: together the two queries may log one
        // error.
        EXPECT_TRUE(Localizator::strings().empty());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string& line = log.Entries().front().text;
        if (c.errorLine.ends_with("(")) {
            EXPECT_TRUE(line.starts_with(c.errorLine)) << line;
            EXPECT_TRUE(line.ends_with(")")) << line;
            // The bare prefix has 22 characters and the closing bracket adds one, so anything
            // above 23 means that a reason stands between the brackets.
            EXPECT_GT(line.size(), c.errorLine.size() + 1) << "the reason is missing";
        } else {
            EXPECT_EQ(line, c.errorLine);
        }
        // The component has to go before the next case: the one without a LocalizationLanguage
        // would otherwise find the component of the case before it.
        if (language) engine.Destroy(&language->gameObject());
        engine.RunFrames(1);
    }
}

TEST_F(LocalizatorTest, AMissingFileIsReportedWithItsPath) {
    store_test::TempFolder folder;
    // Text is set beforehand so that the failed LoadText is seen to clear it; keeping it would let
    // an old file pass for the new one.
    citydrive::LocalizationLanguage* language = MakeLanguage("stale");
    EXPECT_FALSE(language->LoadText(folder.path));
    EXPECT_TRUE(language->text.empty());
    // Capturing starts after LoadText, so the counted error comes from the query, which reports
    // why the earlier read failed.
    LogCapture log;
    EXPECT_TRUE(Localizator::strings().empty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Entries().front().text, "Can't load loc file! (no file " + (folder.path / "loc.xml").string() + ")");
}

TEST_F(LocalizatorTest, AFileThatCanNotBeReadIsReportedWithItsPathAndWhy) {
    const struct {
        const char* what;
        hostile::Maker make;
        const char* reason;
    } cases[] = {
        {"a folder", hostile::Folder, "a folder, not a file"},
        {"a pipe", hostile::Pipe, "not a regular file"},
        {"a read error", hostile::ReadError, "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store_test::TempFolder folder;
        const std::filesystem::path file = folder.path / "loc.xml";
        c.make(file);
        citydrive::LocalizationLanguage* language = MakeLanguage("stale");
        bool loaded = true;
        // Opening a pipe for reading normally blocks until a writer appears, so LoadText has to
        // return without waiting for one.
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { loaded = language->LoadText(folder.path); }));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(language->text.empty());
        EXPECT_NE(language->textError.find(file.string()), std::string::npos) << language->textError;
        EXPECT_NE(language->textError.find(c.reason), std::string::npos) << language->textError;
        engine.Destroy(&language->gameObject());
        engine.RunFrames(1);
    }
}

TEST_F(LocalizatorTest, NotFoundTextNamesWhetherTheDefaultCameFromAList) {
    MakeLanguage(Wrap(""));
    EXPECT_EQ(Localizator::GetString("Use", Language::English), "String not found (dl: False)string Use");
    // The dl part follows DefLangLoaded: a list of names turns it to True, while a default taken
    // from the device leaves it False.
    Localizator::SetLanguages("English;Russian");
    EXPECT_EQ(Localizator::GetString("Use", Language::English), "String not found (dl: True)string Use");
}

TEST_F(LocalizatorTest, FallsBackToTheDefaultLanguageThenEnglish) {
    engine::Device::SetSystemLanguage(SystemLanguage::Russian);
    MakeLanguage(R"(<body><Languages><English tag="en"/><Russian tag="ru"/><Ukrainian tag="uk"/></Languages><Text>)"
                 R"(<Line text="both"><en>Garage</en><ru>Гараж</ru></Line>)"
                 R"(<Line text="english"><en>Only English</en></Line>)"
                 R"(<Line text="neither"><uk>Гараж</uk></Line>)"
                 "</Text></body>");
    LogCapture log;
    EXPECT_EQ(Localizator::defaultLanguage(), Language::Russian);
    EXPECT_FALSE(Localizator::DefLangLoaded());
    // There is no German text, so the search goes on to Russian, the default, and then to English.
    // The key both stops at Russian; the key english has no Russian text and goes one step
    // further. These steps are normal use and log no warning.
    EXPECT_EQ(Localizator::GetString("both", Language::German), "Гараж");
    EXPECT_EQ(Localizator::GetString("english", Language::German), "Only English");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // A key with none of the three is a data slip: the not-found text and a warning, never a failure.
    EXPECT_EQ(Localizator::GetString("neither", Language::German), "String not found (dl: False)string neither");
    EXPECT_EQ(log.Count("\"neither\""), 1);
}

TEST_F(LocalizatorTest, LoadsOnceOnFirstUseFromTheLiveLanguageComponent) {
    citydrive::LocalizationLanguage* language = MakeLanguage(Wrap(R"(<Line text="k"><en>first</en></Line>)"));
    EXPECT_EQ(Localizator::GetString("k", Language::English), "first");
    language->text = Wrap(R"(<Line text="k"><en>second</en></Line>)");
    engine.Destroy(&language->gameObject());
    engine.RunFrames(1);
    EXPECT_EQ(Localizator::GetString("k", Language::English), "first");
}

struct LanguagesCase {
    const char* names;
    SystemLanguage system;
    Language expectedDefault;
    bool expectedListed;
    std::vector<Language> expectedList;
    bool error;
};

TEST_F(LocalizatorTest, SetLanguagesPicksTheDefault) {
    using L = Language;
    // A single name is trimmed and becomes the default whatever the device speaks. From a list,
    // the device's language is taken if it is listed, otherwise the first name: German;French on a
    // Russian device gives German. Names are case-sensitive, and one unknown or empty name, as
    // after the separator in "English;", rejects the whole string and leaves Unknown with an empty
    // list.
    const LanguagesCase cases[] = {
        {"Russian", SystemLanguage::English, L::Russian, false, {}, false},
        {" German ", SystemLanguage::English, L::German, false, {}, false},
        {"English;Russian", SystemLanguage::Russian, L::Russian, true, {L::English, L::Russian}, false},
        {"German;French", SystemLanguage::Russian, L::German, true, {L::German, L::French}, false},
        {"SerboCroatian;English", SystemLanguage::Croatian, L::SerboCroatian, true, {L::SerboCroatian, L::English},
         false},
        {"Klingon", SystemLanguage::English, L::Unknown, false, {}, true},
        {"russian", SystemLanguage::English, L::Unknown, false, {}, true},
        {"English;Klingon", SystemLanguage::English, L::Unknown, false, {}, true},
        {"English;", SystemLanguage::English, L::Unknown, false, {}, true},
        {"", SystemLanguage::English, L::Unknown, false, {}, true},
    };
    MakeLanguage(Wrap(""));
    for (const LanguagesCase& c : cases) {
        SCOPED_TRACE(c.names);
        // Keeps the default, flag and list of one case out of the next, as a single name does not
        // reset the flag by itself.
        Localizator::Unload();
        engine::Device::SetSystemLanguage(c.system);
        LogCapture log;
        Localizator::SetLanguages(c.names);
        EXPECT_EQ(Localizator::defaultLanguage(), c.expectedDefault);
        EXPECT_EQ(Localizator::DefLangLoaded(), c.expectedListed);
        EXPECT_EQ(Localizator::languages(), c.expectedList);
        EXPECT_EQ(log.Count("Can't parse languages string!"), c.error ? 1 : 0);
    }
}

TEST_F(LocalizatorTest, ASingleNameLeavesTheListFlagAsItWas) {
    MakeLanguage(Wrap(""));
    Localizator::SetLanguages("English;Russian");
    // One good name replaces the default but leaves the flag set by the earlier list, so a set
    // flag does not prove that the present default came from a list. A name that fails to parse
    // clears it.
    Localizator::SetLanguages("German");
    EXPECT_EQ(Localizator::defaultLanguage(), Language::German);
    EXPECT_TRUE(Localizator::DefLangLoaded());
    Localizator::SetLanguages("nonsense");
    EXPECT_EQ(Localizator::defaultLanguage(), Language::Unknown);
    EXPECT_FALSE(Localizator::DefLangLoaded());
}

TEST_F(LocalizatorTest, AddStringKeepsTheFirstTextAndInitStringsHardEmpties) {
    MakeLanguage(Wrap(R"(<Line text="k"><en>from file</en></Line>)"));
    Localizator::AddString("k", "added", Language::English);
    Localizator::AddString("new", "", Language::Russian);
    // An empty text counts as present, so the later one is not stored, and reading the empty text
    // gives the key.
    Localizator::AddString("new", "later", Language::Russian);
    EXPECT_EQ(Localizator::GetString("k", Language::English), "from file");
    EXPECT_EQ(Localizator::GetString("new", Language::Russian), "new");
    Localizator::InitStringsHard();
    // The component is still there, yet the emptied table is not loaded again.
    EXPECT_TRUE(Localizator::strings().empty());
}

TEST_F(LocalizatorTest, TheShippedFileHasEnglishAndRussianForEveryKey) {
    citydrive::LocalizationLanguage* language = MakeLanguage("");
    ASSERT_TRUE(language->LoadText(loc_test::DataFolder())) << language->textError;
    LogCapture log;
    EXPECT_EQ(Localizator::GetString("Garazh", Language::Russian), "Гараж");
    EXPECT_EQ(Localizator::GetString("Garazh", Language::English), "Garage");
    EXPECT_TRUE(log.Entries().empty());
    // Guards the loop below, which would pass on an empty table.
    EXPECT_GE(Localizator::strings().size(), 10u);
    // A line that lacks one translation fails here, and so would a line with a third language, so
    // adding one to the file means raising this count.
    for (const auto& [key, texts] : Localizator::strings()) EXPECT_EQ(texts.size(), 2u) << key;
}

}  // namespace
