/*
 * Keeps templates in one process-wide map by name, which Register fills and Find and Names read.
 */
#include "world/TemplateRegistry.h"

#include <map>

#include "platform/core/Log.h"

namespace citydrive::Templates {
namespace {

// The process's template library: templates are code, like the engine's class registry.
std::map<std::string, engine::Template, std::less<>>& Library() {
    static std::map<std::string, engine::Template, std::less<>> library;
    return library;
}

}  // namespace

void Register(engine::Template t) {
    if (t.name.empty()) {
        engine::Debug::LogError("Templates: a template needs a name");
        return;
    }
    std::string name = t.name;
    // A second template of the same name replaces the first in place, so pointers handed out by
    // Find stay valid but then show the new template.
    Library().insert_or_assign(std::move(name), std::move(t));
}

const engine::Template* Find(std::string_view name) {
    auto it = Library().find(name);
    if (it != Library().end()) return &it->second;
    engine::Debug::LogError("Templates: no template named '" + std::string(name) + "'");
    return nullptr;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    names.reserve(Library().size());
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, t] : Library()) names.push_back(name);
    return names;
}

}  // namespace citydrive::Templates
