/*
 * Builds and serves the text table from one shared state object. Public operations other than
 * Unload reach that state through Loaded, which triggers Load on first use; Load picks the default
 * language from the device, then hands the component's text to ParseXml. ParseXml maps the
 * declared tags to languages and feeds each accepted translation to AddString, and GetString later
 * walks a chain of fallback languages over the result. A failed load is logged and leaves an empty
 * table, so lookups return the not-found text.
 */
#include "core/Localizator.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>

#include "core/LocalizationLanguage.h"
#include "platform/core/Log.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

// Without escapes, so "&amp;" stays as written; CDATA sections come through as their own nodes, verbatim.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_escapes;

struct State {
    bool loaded = false;
    Localizator::Table strings;
    Language defaultLanguage = Language::English;
    bool defLangLoaded = false;
    std::vector<Language> languages;
};

State& Shared() {
    static State state;
    return state;
}

// Leaves `loaded` set, so a missing component or unreadable file is reported once and not retried
// on later lookups; Unload makes another attempt possible.
void FailLoad(State& state, std::string_view message) {
    state.strings.clear();
    engine::Debug::LogError("Can't load loc file! (" + std::string(message) + ")");
}

void Load(State& state) {
    state.defaultLanguage = Language::English;
    // A single name sets the default language but leaves defLangLoaded false, so not-found texts
    // read "dl: False" until a list is passed to SetLanguages.
    Localizator::SetLanguages(LanguageName(DeviceLanguage()));

    const LocalizationLanguage* owner = LocalizationLanguage::Instance.get();
    if (!owner) return FailLoad(state, "no LocalizationLanguage in the scene");
    if (!owner->textError.empty()) return FailLoad(state, owner->textError);
    Localizator::ParseXml(owner->text);
}

// Every operation starts here, so the first one of a run loads the table.
State& Loaded() {
    State& state = Shared();
    if (!state.loaded) {
        state.loaded = true;  // before loading: the load itself goes through the operations
        Load(state);
    }
    return state;
}

// The text and CDATA content of every descendant in document order; comments and instructions are not kept by
// the parse options, and nested elements give their text. The walk follows the tree's parent links instead of
// recursing, so a text nested however deep costs no stack.
std::string InnerText(const pugi::xml_node& node) {
    std::string text;
    pugi::xml_node at = node.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) text += at.value();
        // For A<b>B</b>C the walk takes A, descends into b for B, climbs back to b and moves on to
        // C, giving "ABC". An element without children falls through to the sibling step.
        if (at.type() == pugi::node_element && at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at != node && !at.next_sibling()) at = at.parent();
        // Climbing stops at the starting node, and a null node ends the loop there; otherwise the
        // walk would run on into the next translation.
        at = at == node ? pugi::xml_node() : at.next_sibling();
    }
    return text;
}

}  // namespace

std::string Localizator::NotFoundText(std::string_view key) {
    std::string text = "String not found (dl: ";
    text += Loaded().defLangLoaded ? "True" : "False";
    return text.append(")string ").append(key);
}

std::string Localizator::GetString(std::string_view key, Language language) {
    const State& state = Loaded();
    auto entry = state.strings.find(key);
    if (entry == state.strings.end()) return NotFoundText(key);
    // Asking for Russian with a German default tries Russian, German, then English. Repeated
    // candidates merely repeat a failed search.
    for (Language candidate : {language, state.defaultLanguage, Language::English}) {
        auto text = entry->second.find(candidate);
        if (text != entry->second.end()) return text->second;
    }
    // Reached when the key exists but none of the candidates has a text; a key absent from the
    // table returned earlier without a log line.
    engine::Debug::LogWarning("Loc key \"" + std::string(key) + "\" has no text in " +
                              std::string(LanguageName(language)) + ", " +
                              std::string(LanguageName(state.defaultLanguage)) + " or English");
    return NotFoundText(key);
}

void Localizator::SetLanguages(std::string_view names) {
    State& state = Loaded();
    auto fail = [&state] {
        state.defaultLanguage = Language::Unknown;
        state.defLangLoaded = false;
        engine::Debug::LogError("Can't parse languages string!");
    };

    if (names.find(';') == std::string_view::npos) {
        std::optional<Language> single = ParseLanguageName(names);
        if (!single) return fail();
        state.defaultLanguage = *single;
        return;
    }

    // Names are collected aside, so one bad name rejects the whole list and languages() keeps its
    // previous content.
    std::vector<Language> parsed;
    for (const std::string& name : engine::Split(names, ';')) {
        std::optional<Language> language = ParseLanguageName(name);
        if (!language) return fail();
        parsed.push_back(*language);
    }
    if (parsed.empty()) return fail();
    auto system = std::find(parsed.begin(), parsed.end(), DeviceLanguage());
    // "English;Russian" gives Russian on a Russian device and English on a German one.
    state.defaultLanguage = system != parsed.end() ? *system : parsed.front();
    state.defLangLoaded = true;
    state.languages = std::move(parsed);
}

bool Localizator::ParseXml(std::string_view text) {
    State& state = Loaded();
    // Cleared before parsing, so the early return for a missing <body> also leaves an empty table.
    state.strings.clear();

    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kParseOptions);
    if (!result) {
        FailLoad(state, std::string(result.description()) + " at offset " + engine::ToInvariant(result.offset));
        return false;
    }
    pugi::xml_node body = document.child("body");
    if (!body) {
        engine::Debug::LogError("<body> tag in loc file could not found!");
        return false;
    }

    std::map<std::string, Language, std::less<>> tags;
    for (const pugi::xml_node& declared : body.child("Languages").children()) {
        if (declared.type() != pugi::node_element) continue;
        std::optional<Language> language = ParseLanguageName(declared.name());
        if (!language) {
            engine::Debug::LogWarning("Unknown language \"" + std::string(declared.name()) +
                                      "\" in loc file skipped");
            continue;
        }
        // When two declarations share a tag, the first is kept. Two different tags may name the
        // same language.
        tags.try_emplace(declared.attribute("tag").value(), *language);
    }

    // From the last line up, so with the first definition kept the last line of the file wins.
    for (pugi::xml_node line = body.child("Text").last_child(); line; line = line.previous_sibling()) {
        if (line.type() != pugi::node_element || std::string_view(line.name()) != "Line") continue;
        pugi::xml_attribute key = line.attribute("text");
        if (!key) {
            engine::Debug::LogWarning("Line without a text attribute in loc file skipped");
            continue;
        }
        for (const pugi::xml_node& translation : line.children()) {
            if (translation.type() != pugi::node_element) continue;
            auto tag = tags.find(std::string_view(translation.name()));
            // Undeclared tags are skipped silently. Translations within a line are read forwards,
            // so if two of them map to one language the first wins, unlike between lines.
            if (tag != tags.end()) AddString(key.value(), InnerText(translation), tag->second);
        }
    }
    return true;
}

void Localizator::AddString(std::string_view key, std::string_view text, Language language) {
    State& state = Loaded();
    auto entry = state.strings.find(key);
    if (entry == state.strings.end()) entry = state.strings.emplace(std::string(key), Texts()).first;
    // Adding "KEY" with an empty text stores "KEY" itself, which makes it a real entry: GetString
    // returns it instead of falling back to another language.
    entry->second.try_emplace(language, text.empty() ? key : text);
}

// Going through Loaded means a first call loads the file and then empties the table. The state
// still counts as loaded, so the table stays empty until something adds to it.
void Localizator::InitStringsHard() { Loaded().strings.clear(); }

// The reference is to the live table, so later additions, parses and Unload show through it.
const Localizator::Table& Localizator::strings() { return Loaded().strings; }

Language Localizator::defaultLanguage() { return Loaded().defaultLanguage; }

bool Localizator::DefLangLoaded() { return Loaded().defLangLoaded; }

const std::vector<Language>& Localizator::languages() { return Loaded().languages; }

// Uses Shared directly, since Loaded could read the file just to discard it. The default language,
// its flag and the language list are reset along with the table.
void Localizator::Unload() { Shared() = State(); }

}  // namespace citydrive
