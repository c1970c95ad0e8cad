#pragma once
// How numbers are written for the player: separators per language. Data files never use this; they go through
// the invariant text functions in Format.h.
#include <string>

#include "platform/text/Language.h"

namespace engine {

struct CultureInfo {
    std::string name;
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";

    // Name "", "," between groups and "." before decimals, whatever the player's language.
    static const CultureInfo& Invariant();
    // The usual separators of the language's main country; English ("en-US") for languages without an entry.
    // Where a country groups with a no-break space, this uses a plain ASCII space so every font has the glyph.
    static CultureInfo ForLanguage(SystemLanguage language);

    // The culture player-facing text is formatted in; English until the app sets it at start-up.
    static const CultureInfo& Current();
    static void SetCurrent(CultureInfo culture);

    bool operator==(const CultureInfo&) const = default;
};

}  // namespace engine
