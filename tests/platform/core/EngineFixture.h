#pragma once
// A fresh engine per test, quiet log, and a component that records its hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace enginetest {

using namespace engine;

// Every hook appends "<name>.<Hook>" to one shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* hook) { lines.push_back(who + "." + hook); }
    int Count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
    std::size_t IndexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? std::size_t(-1) : std::size_t(it - lines.begin());
    }
};

class Recorder : public Component {
public:
    Journal* journal = nullptr;
    std::string who;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (journal) journal->Add(who.empty() ? gameObject().name : who, hook);
    }
};

// Builds a recorder on a new object while holding hooks, so the journal is wired before Awake.
inline Recorder* MakeRecorder(Engine& engine, Journal& journal, const std::string& name, bool active = true) {
    Engine::BuildScope hold(engine);
    GameObject* o = engine.CreateObject(name);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    o->SetActive(active);
    return r;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Debug::SetEcho(false); }
    ~EngineTest() override { Debug::SetEcho(true); }
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    void Frames(int n) { engine.RunFrames(n, 1.0 / 60.0); }
};

}  // namespace enginetest
