/*
 * Keeps the table of scene names and builders by index, and passes load requests to the current
 * engine. The table belongs to the process, not to an engine, so registrations outlast any one
 * engine.
 */
#include "platform/core/Scene.h"

#include <map>

#include "platform/core/Engine.h"

namespace engine {
namespace {
struct Entry {
    std::string name;
    SceneManager::Builder builder;
};
// Built on first use, so Register also works during static initialisation.
std::map<int, Entry>& Builders() {
    static std::map<int, Entry> builders;
    return builders;
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    Builders()[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::Exists(int buildIndex) { return Builders().count(buildIndex) > 0; }

std::string SceneManager::NameOf(int buildIndex) {
    auto it = Builders().find(buildIndex);
    return it == Builders().end() ? std::string() : it->second.name;
}

// Points into the map, where adding other indices does not move it; registering the same index
// again changes the builder it points to.
const SceneManager::Builder* SceneManager::FindBuilder(int buildIndex) {
    auto it = Builders().find(buildIndex);
    return it == Builders().end() ? nullptr : &it->second.builder;
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current()->LoadScene(buildIndex); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Current()->LoadSceneAsync(buildIndex);
}

// With no engine the result has buildIndex -1, so isLoaded() is false.
Scene SceneManager::GetActiveScene() {
    Engine* e = Engine::Current();
    return e ? e->activeScene() : Scene{};
}

}  // namespace engine
