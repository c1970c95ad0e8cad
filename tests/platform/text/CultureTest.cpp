/*
 * Checks the table that gives a language its culture name, group separator and decimal separator,
 * and the current culture that formatting falls back on when none is passed. Known rows are pinned
 * first, then rules are checked across AllLanguages, and finally the current culture is switched
 * and put back.
 */
#include "platform/text/Culture.h"

#include <gtest/gtest.h>

#include "platform/text/Format.h"

namespace engine {
namespace {

TEST(TextCulture, SeparatorsOfTheMainLanguages) {
    struct Case {
        SystemLanguage language;
        const char* name;
        const char* group;
        const char* decimal;
    };
    // Unknown yields the English entry, so numbers can be formatted even when no language was
    // recognised.
    const Case cases[] = {
        {SystemLanguage::English, "en-US", ",", "."},
        {SystemLanguage::Russian, "ru-RU", " ", ","},
        {SystemLanguage::German, "de-DE", ".", ","},
        {SystemLanguage::French, "fr-FR", " ", ","},
        {SystemLanguage::Japanese, "ja-JP", ",", "."},
        {SystemLanguage::Unknown, "en-US", ",", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CultureInfo::ForLanguage(c.language), (CultureInfo{c.name, c.group, c.decimal}))
            << LanguageName(c.language);
    }
}

TEST(TextCulture, EveryLanguageHasItsOwnConsistentEntry) {
    for (SystemLanguage language : AllLanguages()) {
        CultureInfo culture = CultureInfo::ForLanguage(language);
        SCOPED_TRACE(culture.name);
        // A language missing from the table would silently fall back to en-US.
        EXPECT_EQ(ParseLanguage(culture.name), language);
        // With equal separators, a text such as 1.234 could be read in two ways.
        EXPECT_NE(culture.groupSeparator, culture.decimalSeparator);
        EXPECT_TRUE(culture.decimalSeparator == "." || culture.decimalSeparator == ",");
        EXPECT_TRUE(culture.groupSeparator == "," || culture.groupSeparator == "." || culture.groupSeparator == " ");
    }
}

TEST(TextCulture, CurrentIsUsedByDefaultAndInvariantStaysPut) {
    // The current culture is global, so a copy is kept and restored below. Otherwise later tests
    // that pass no culture would format in Russian.
    const CultureInfo saved = CultureInfo::Current();
    CultureInfo::SetCurrent(CultureInfo::ForLanguage(SystemLanguage::Russian));
    EXPECT_EQ(CultureInfo::Current().name, "ru-RU");
    EXPECT_EQ(FormatN(1234.5, 1), "1 234,5");
    EXPECT_EQ(FormatN0(12500), "12 500");
    EXPECT_EQ(FormatFixed(2.25, "0.0"), "2,3");
    // ToInvariant must ignore the current culture, or its text would not read back under another
    // one.
    EXPECT_EQ(ToInvariant(1234.5), "1234.5");
    EXPECT_EQ(CultureInfo::Invariant(), (CultureInfo{"", ",", "."}));
    CultureInfo::SetCurrent(saved);
    EXPECT_EQ(FormatN(1234.5, 1), FormatN(1234.5, 1, saved));
}

}  // namespace
}  // namespace engine
