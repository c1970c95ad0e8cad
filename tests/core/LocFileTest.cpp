// The shipped localisation file against the keys the game asks for: the catalogues' (catalog-keys.txt) and the
// code's own (loc-keys.txt).
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "LocalizationFixture.h"

namespace {

using citydrive::Language;
using citydrive::Localizator;
using engine::LogCapture;
using engine::LogLevel;

// Keys whose Russian text may be the English one letter for letter.
const std::set<std::string, std::less<>> kSameInBothLanguages = {"OK"};
// The set is checked against the first and last byte of each text. Spaces inside a text are left
// alone.
constexpr std::string_view kSpaces = " \t\r\n";

// Binary mode keeps every byte as stored, so the offsets pugixml reports match positions in the
// file. A file that can't be opened yields an empty string, which the caller has to test for.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One key a line; blank lines and "#" comment lines are skipped.
std::vector<std::string> ReadKeyList(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        // Catches a stray trailing space and, where text mode keeps it, the carriage return of a
        // Windows line end. The line is added to the list even when this fails, so the lookup test
        // then reports that key as well.
        EXPECT_EQ(line.find_first_of(" \t\r"), std::string::npos) << file.filename() << ": '" << line << "'";
        keys.push_back(line);
    }
    return keys;
}

// Looks for a two-byte UTF-8 sequence with lead byte 0xD0 or 0xD1, which covers U+0400 to U+047F.
// "Г" is D0 93: the lead matches and 0x93 & 0xC0 is 0x80. The bound i + 1 < size keeps the second
// read inside the text and makes an empty or one-byte text false.
bool HasCyrillic(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xD0 || lead == 0xD1) && (next & 0xC0) == 0x80) return true;
    }
    return false;
}

// Plain ASCII ranges don't depend on the locale, and the bytes of a Cyrillic letter are all 0x80
// or above, so they can't match here.
bool HasLatinLetter(std::string_view text) {
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

class LocFileTest : public loc_test::LocalizationTest {
protected:
    // Keeps the outcome in fields because gtest's fatal assertions can't be used in a constructor.
    // Tests that need the table assert on loaded first.
    LocFileTest() {
        citydrive::LocalizationLanguage* language = MakeLanguage("");
        loaded = language->LoadText(loc_test::DataFolder());
        loadError = language->textError;
    }

    bool loaded = false;
    std::string loadError;
};

// Parses the file directly instead of asking Localizator, whose table merges repeated keys and so
// can't show a duplicate.
TEST_F(LocFileTest, FileIsWellFormedWithOneLinePerKeyAndBothTextsWritten) {
    const std::string text = ReadFile(loc_test::DataFolder() / "loc.xml");
    ASSERT_FALSE(text.empty());
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    ASSERT_TRUE(result) << result.description() << " at offset " << result.offset;

    const pugi::xml_node body = document.child("body");
    ASSERT_TRUE(body);
    EXPECT_STREQ(body.child("Languages").child("English").attribute("tag").value(), "en");
    EXPECT_STREQ(body.child("Languages").child("Russian").attribute("tag").value(), "ru");

    std::map<std::string, int> seen;
    for (const pugi::xml_node& line : body.child("Text").children("Line")) {
        const std::string key = line.attribute("text").value();
        EXPECT_FALSE(key.empty()) << "a line without a key at offset " << line.offset_debug();
        // Comparing with 2 reports a repeated key once, however many more times it occurs.
        if (++seen[key] == 2) ADD_FAILURE() << "key \"" << key << "\" is written twice";
        for (const char* tag : {"en", "ru"}) {
            const std::string written = line.child(tag).child_value();
            EXPECT_FALSE(written.empty()) << key << " has no " << tag << " text";
            // front() and back() below are undefined on an empty string.
            if (written.empty()) continue;
            // Texts reach the screen as written, so formatting spaces and entities would show.
            EXPECT_EQ(kSpaces.find(written.front()), std::string_view::npos) << key << "/" << tag;
            EXPECT_EQ(kSpaces.find(written.back()), std::string_view::npos) << key << "/" << tag;
            // pugixml decodes the standard entities, so "&amp;" arrives here as "&" and is still
            // found. Localizator would show it undecoded.
            EXPECT_EQ(written.find('&'), std::string::npos) << key << "/" << tag << ": " << written;
        }
    }
    // Without a lower bound, a file with an empty Text section would pass the loop above without
    // checking anything.
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(LocFileTest, EveryKeyTheGameAsksForReadsInEnglishAndRussian) {
    ASSERT_TRUE(loaded) << loadError;
    const std::vector<std::string> dataKeys = ReadKeyList(loc_test::DataFolder() / "catalog-keys.txt");
    const std::vector<std::string> codeKeys = ReadKeyList(loc_test::DataFolder() / "loc-keys.txt");
    ASSERT_FALSE(dataKeys.empty());
    ASSERT_FALSE(codeKeys.empty());

    std::set<std::string, std::less<>> listed;
    for (const std::vector<std::string>* keys : {&dataKeys, &codeKeys}) {
        for (const std::string& key : *keys) {
            // Both lists go into one set, so a key repeated within a list and a key present in
            // both are reported alike.
            EXPECT_TRUE(listed.insert(key).second) << "\"" << key << "\" is listed twice";
        }
    }

    // Opened before the first lookup, because that lookup parses the file and its errors must be
    // counted too.
    LogCapture log;
    for (const std::string& key : listed) {
        SCOPED_TRACE(key);
        for (Language language : {Language::English, Language::Russian}) {
            const std::string text = Localizator::GetString(key, language);
            EXPECT_FALSE(text.empty());
            EXPECT_NE(text, Localizator::NotFoundText(key));
        }
        // The lookup falls back to English, so only the table shows a missing Russian text.
        auto entry = Localizator::strings().find(key);
        // A key absent from the table has already failed above with the not-found text.
        if (entry != Localizator::strings().end()) {
            EXPECT_TRUE(entry->second.contains(Language::Russian));
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);

    // A text nobody lists is either a stale key or one whose caller forgot to list it.
    for (const auto& [key, texts] : Localizator::strings()) {
        EXPECT_TRUE(listed.contains(key)) << "\"" << key << "\" is in loc.xml but in neither key list";
    }
}

TEST_F(LocFileTest, RussianTextsAreTranslationsNotCopies) {
    ASSERT_TRUE(loaded) << loadError;
    ASSERT_FALSE(Localizator::strings().empty());
    for (const auto& [key, texts] : Localizator::strings()) {
        auto english = texts.find(Language::English);
        auto russian = texts.find(Language::Russian);
        if (english == texts.end() || russian == texts.end()) continue;  // reported by the key test
        if (kSameInBothLanguages.contains(key)) continue;
        const std::string& ru = russian->second;
        if (!HasLatinLetter(ru) && !HasCyrillic(ru)) continue;  // numbers and signs read the same everywhere
        EXPECT_NE(ru, english->second) << key;
        // Differing from the English isn't enough: "Garazh" against "Garage" fails here for having
        // no Cyrillic, while a text mixing Latin and Cyrillic letters passes.
        EXPECT_TRUE(HasCyrillic(ru)) << key << ": " << ru;
    }
}

}  // namespace
