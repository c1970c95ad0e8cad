#pragma once
// An engine with a memory-only preference store, services and runner hooks at their defaults, a quiet log, and a
// script runner writing into strings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/RunnerHooks.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace apptest {

using namespace engine;
using namespace citydrive;
using Json = nlohmann::ordered_json;  // keeps the key order the runner wrote

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        Debug::SetEcho(false);
        Services::ResetForTests();
        RunnerHooks::Current() = {};
    }
    ~RunnerTest() override {
        RunnerHooks::Current() = {};
        Services::ResetForTests();
        Debug::SetEcho(true);
    }

    int Run(std::string_view script) { return runner.Run(script); }

    // Every JSON line written so far.
    std::vector<Json> Lines() const {
        std::vector<Json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    // The JSON value `print EXPR` reports, or the error line when it fails.
    Json Print(const std::string& expression) {
        runner.RunLine("print " + expression, 0);
        Json last = Lines().back();
        return last.contains("error") ? last : last["value"];
    }

    Engine engine;
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner{engine, out, err};
};

// A component with a method and field of each kind the scripts reach by name.
struct Probe : Component {
    int count = 0;
    float speed = 0;
    std::string note;
    Vector3 target;
    int fixedSteps = 0;
    inline static int shared = 0;

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Divide(float by) { speed /= by; }
    void FixedUpdate() override { ++fixedSteps; }
    static void SetShared(int v) { shared = v; }

    static void Reflect(ClassBuilder<Probe>& c) {
        c.Method("Bump", &Probe::Bump)
            .Method("Add", &Probe::Add)
            .Method("Divide", &Probe::Divide)
            .StaticMethod("SetShared", &Probe::SetShared)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("note", &Probe::note)
            .Field("target", &Probe::target)
            .Field("fixedSteps", &Probe::fixedSteps)
            .StaticField("shared", &Probe::shared);
    }
};

}  // namespace apptest
