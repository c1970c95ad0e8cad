/*
 * Checks how a language is recognised from a name, a code or a locale string, and how the start-up
 * language is chosen. DetectSystemLanguage tries the command line value first, then the
 * environment variables in a fixed order, and ends at English. Most detection tests pass a lookup
 * over a map in place of the real environment, so the machine's own locale cannot affect them. The
 * last test uses the real one and restores it afterwards.
 */
#include "platform/text/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace engine {
namespace {

TEST(LanguageParse, NamesAndCodesOfEveryLanguageReadBack) {
    // Collects the codes to catch two languages sharing one. It holds views, so the text behind a
    // code must outlive the call that returned it.
    std::set<std::string_view> codes;
    for (SystemLanguage language : AllLanguages()) {
        SCOPED_TRACE(std::string(LanguageName(language)));
        EXPECT_EQ(ParseLanguage(LanguageName(language)), language);
        EXPECT_EQ(ParseLanguage(LanguageCode(language)), language);
        EXPECT_EQ(LanguageCode(language).size(), 2u);
        EXPECT_TRUE(codes.insert(LanguageCode(language)).second) << "code used twice";
    }
    // Checked apart from the loop, because its empty code would fail the two-letter test there.
    EXPECT_EQ(LanguageName(SystemLanguage::Unknown), "Unknown");
    EXPECT_EQ(LanguageCode(SystemLanguage::Unknown), "");
}

TEST(LanguageParse, AcceptsNamesCodesAndLocales) {
    struct Case {
        const char* text;
        SystemLanguage expected;
    };
    // Only the part before the first '_', '-', '.' or '@' decides, so sr_RS.UTF-8@latin is read as
    // sr. That part must match a whole name or code, which is why "rus" is not taken for Russian.
    // iw is the older code for Hebrew, and the C and POSIX locales count as English.
    const Case cases[] = {
        {"Russian", SystemLanguage::Russian},
        {"rUSSIAN", SystemLanguage::Russian},
        {"  german\n", SystemLanguage::German},
        {"ru", SystemLanguage::Russian},
        {"EN", SystemLanguage::English},
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"en_US", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"sr_RS.UTF-8@latin", SystemLanguage::Serbian},
        {"pt-BR", SystemLanguage::Portuguese},
        {"zh-Hans-CN", SystemLanguage::Chinese},
        {"uk_UA.KOI8-U", SystemLanguage::Ukrainian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"Russian_Russia.1251", SystemLanguage::Russian},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::Unknown},
        {"   ", SystemLanguage::Unknown},
        {"xx", SystemLanguage::Unknown},
        {"xx_YY.UTF-8", SystemLanguage::Unknown},
        {"Klingon", SystemLanguage::Unknown},
        {"rus", SystemLanguage::Unknown},
        {"_RU", SystemLanguage::Unknown},
        {"Unknown", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLanguage(c.text), c.expected) << '"' << c.text << '"';
}

class LanguageDetect : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEcho(false); }
    void TearDown() override { Debug::SetEcho(true); }

    SystemLanguage Detect(std::optional<std::string_view> commandLine) {
        // A missing variable gives an empty optional and one set to nothing gives an empty string,
        // so tests can tell the two apart.
        return DetectSystemLanguage(commandLine, [this](const char* name) -> std::optional<std::string> {
            auto it = environment.find(name);
            if (it == environment.end()) return std::nullopt;
            return it->second;
        });
    }

    std::map<std::string, std::string> environment;
    LogCapture log;
};

TEST_F(LanguageDetect, CommandLineWinsOverTheEnvironment) {
    // Each source names a different language, so the result shows which one was used.
    environment = {{"LANGUAGE", "fr"}, {"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "es_ES.UTF-8"}};
    EXPECT_EQ(Detect("de"), SystemLanguage::German);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(LanguageDetect, UnknownCommandLineValueWarnsAndFallsBackToTheEnvironment) {
    environment = {{"LANG", "ru_RU.UTF-8"}};
    EXPECT_EQ(Detect("elvish"), SystemLanguage::Russian);
    // A value the user typed deserves one warning that quotes it, but detection still goes on.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("elvish"));
}

TEST_F(LanguageDetect, EnvironmentVariablesInPriorityOrder) {
    struct Case {
        std::map<std::string, std::string> environment;
        SystemLanguage expected;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a list split at colons whose
    // first known entry wins, so xx:sv:de gives Swedish. A variable that is empty or holds nothing
    // known passes the choice to the next one, and English is the last resort.
    const Case cases[] = {
        {{{"LANGUAGE", "fr:de"}, {"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}},
         SystemLanguage::French},
        {{{"LANGUAGE", "xx:sv:de"}, {"LC_ALL", "ru_RU"}}, SystemLanguage::Swedish},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}},
         SystemLanguage::Russian},
        {{{"LANGUAGE", "xx"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}}, SystemLanguage::Spanish},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}}, SystemLanguage::Spanish},
        {{{"LC_ALL", "xx_XX"}, {"LANG", "ja_JP.UTF-8"}}, SystemLanguage::Japanese},
        {{{"LANG", "ko_KR.UTF-8"}}, SystemLanguage::Korean},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::English},
        {{{"LANG", "xx"}}, SystemLanguage::English},
        {{}, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        environment = c.environment;
        EXPECT_EQ(Detect(std::nullopt), c.expected) << "case " << (&c - cases);
    }
    // Unknown values in the environment are skipped silently, unlike an unknown command line
    // value.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The one-argument form reads the real environment.
TEST(LanguageDetectProcess, ReadsTheProcessEnvironment) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. An
        // empty optional records that the variable was not set, so that it is removed again later
        // and not left as an empty string.
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        unsetenv(name);
    }
    setenv("LC_MESSAGES", "pl_PL.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    // LC_MESSAGES outranks LANG, so Polish wins over German.
    EXPECT_EQ(DetectSystemLanguage(std::nullopt), SystemLanguage::Polish);
    EXPECT_EQ(DetectSystemLanguage("tr"), SystemLanguage::Turkish);
    // The checks above are EXPECT and not ASSERT, so a failure does not return early and skip this
    // restore, which later tests in the process rely on.
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

}  // namespace
}  // namespace engine
