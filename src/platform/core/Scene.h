#pragma once
// Scenes by build index. Each index has a builder that creates the scene's objects; the game registers the four
// scenes (0 splash, 1 main menu, 2 garage, 3 city), tools and tests may register more.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool isLoaded() const { return buildIndex >= 0; }
};

// A background scene load: progress rises over several frames; the scene replaces the old one at the end of the
// frame in which it completes (held at 0.9 while allowSceneActivation is false).
class AsyncOperation {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation = true;

private:
    friend class Engine;
    int buildIndex = -1;
    int framesLeft = 0;
    float progressValue = 0;
    bool done = false;
};

struct SceneManager {
    using Builder = std::function<void()>;
    // Registers (or replaces) the builder of a scene index.
    static void Register(int buildIndex, std::string name, Builder builder);
    static bool Exists(int buildIndex);
    static std::string NameOf(int buildIndex);
    // Load at the end of the frame on the current engine. An unknown index logs an error and loads nothing.
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene GetActiveScene();

    // Frames a background load takes before it completes.
    static constexpr int AsyncLoadFrames = 6;
    static const Builder* FindBuilder(int buildIndex);
};

}  // namespace engine
