/*
 * Supplies the group and decimal separators for writing numbers, one set per language, and holds
 * the process-wide current set. ForLanguage builds a new value on each call, while Current and
 * SetCurrent share one static that starts as the English entry. The invariant set is a separate
 * constant that SetCurrent cannot touch.
 */
#include "platform/text/Culture.h"

#include <utility>

namespace engine {
namespace {

CultureInfo Make(const char* name, const char* group, const char* decimal) { return CultureInfo{name, group, decimal}; }

CultureInfo& CurrentCulture() {
    static CultureInfo current = CultureInfo::ForLanguage(SystemLanguage::English);
    return current;
}

}  // namespace

const CultureInfo& CultureInfo::Invariant() {
    static const CultureInfo invariant{"", ",", "."};
    return invariant;
}

// The entries decide how a value such as 1234567.5 reads with two decimals: 1,234,567.50 for
// English, 1.234.567,50 for German and 1 234 567,50 for Russian.
CultureInfo CultureInfo::ForLanguage(SystemLanguage language) {
    // No default case: a language added to the enum without an entry here is a compiler warning.
    switch (language) {
        // Leaves the switch for the English fallback at the end, which also catches a value
        // outside the listed ones.
        case SystemLanguage::Unknown: break;
        case SystemLanguage::English: return Make("en-US", ",", ".");
        case SystemLanguage::Russian: return Make("ru-RU", " ", ",");
        case SystemLanguage::German: return Make("de-DE", ".", ",");
        case SystemLanguage::French: return Make("fr-FR", " ", ",");
        case SystemLanguage::Spanish: return Make("es-ES", ".", ",");
        case SystemLanguage::Italian: return Make("it-IT", ".", ",");
        // The region is Brazil's, so players in Portugal get the Brazilian separators too.
        case SystemLanguage::Portuguese: return Make("pt-BR", ".", ",");
        case SystemLanguage::Polish: return Make("pl-PL", " ", ",");
        case SystemLanguage::Turkish: return Make("tr-TR", ".", ",");
        case SystemLanguage::Ukrainian: return Make("uk-UA", " ", ",");
        case SystemLanguage::Chinese: return Make("zh-CN", ",", ".");
        case SystemLanguage::Japanese: return Make("ja-JP", ",", ".");
        case SystemLanguage::Korean: return Make("ko-KR", ",", ".");
        case SystemLanguage::Dutch: return Make("nl-NL", ".", ",");
        case SystemLanguage::Czech: return Make("cs-CZ", " ", ",");
        case SystemLanguage::Slovak: return Make("sk-SK", " ", ",");
        case SystemLanguage::Swedish: return Make("sv-SE", " ", ",");
        case SystemLanguage::Norwegian: return Make("nb-NO", " ", ",");
        case SystemLanguage::Danish: return Make("da-DK", ".", ",");
        case SystemLanguage::Finnish: return Make("fi-FI", " ", ",");
        case SystemLanguage::Hungarian: return Make("hu-HU", " ", ",");
        case SystemLanguage::Romanian: return Make("ro-RO", ".", ",");
        case SystemLanguage::Bulgarian: return Make("bg-BG", " ", ",");
        case SystemLanguage::Belarusian: return Make("be-BY", " ", ",");
        case SystemLanguage::Greek: return Make("el-GR", ".", ",");
        case SystemLanguage::Serbian: return Make("sr-RS", ".", ",");
        case SystemLanguage::Croatian: return Make("hr-HR", ".", ",");
        case SystemLanguage::Lithuanian: return Make("lt-LT", " ", ",");
        case SystemLanguage::Latvian: return Make("lv-LV", " ", ",");
        case SystemLanguage::Estonian: return Make("et-EE", " ", ",");
        case SystemLanguage::Arabic: return Make("ar-SA", ",", ".");
        case SystemLanguage::Hebrew: return Make("he-IL", ",", ".");
        case SystemLanguage::Indonesian: return Make("id-ID", ".", ",");
        case SystemLanguage::Vietnamese: return Make("vi-VN", ".", ",");
        case SystemLanguage::Thai: return Make("th-TH", ",", ".");
    }
    return Make("en-US", ",", ".");
}

// Refers to the shared static, so a later SetCurrent changes what an earlier reference reads. Code
// that wants to restore the old culture has to keep a copy.
const CultureInfo& CultureInfo::Current() { return CurrentCulture(); }

void CultureInfo::SetCurrent(CultureInfo culture) { CurrentCulture() = std::move(culture); }

}  // namespace engine
