#pragma once
// The text of the preference file: one JSON object whose members are the entries, each an object with exactly
// one of "int", "float" or "string" holding the value:
//   {"Coins": {"int": 300}, "Volume": {"float": 0.5}, "Name": {"string": "Zoë"}}
#include "platform/prefs/PrefsStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The file's text: the entries sorted by key, two-space indents, floats in their shortest exact form.
std::string WritePrefsText(const PrefsStore::EntryMap& entries);

struct PrefsText {
    PrefsStore::EntryMap entries;
    // Why the text is not a preference file at all; entries is empty then.
    std::string unreadable;
    // What the text held that is not in entries: each entry that could not be read and text after the object,
    // each named with its reason.
    std::vector<std::string> leftOut;
};

// Reads every entry that is sound. The members of the object are found first, by its brackets and quotes alone,
// and each is then read on its own, so one entry with a number out of range, text that is not UTF-8 or broken
// JSON inside costs that entry only. Text after the object is left out the same way. Only a text whose object
// cannot be delimited (not JSON, cut short, brackets that do not match) is unreadable.
PrefsText ReadPrefsText(std::string_view text);

// A key as JSON text, for log lines; invalid UTF-8 is shown as U+FFFD.
std::string QuotedKey(std::string_view key);

}  // namespace engine
