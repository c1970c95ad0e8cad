#pragma once
// The headless script runner: drives the real game on the virtual clock one script line at a time and reports
// every `print` and `expect` as one JSON line. docs/scripting.md describes the language.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"

namespace citydrive {

class ScriptRunner {
public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitExpectFailed = 1;
    static constexpr int ExitScriptError = 2;
    // The pointer the UI commands press with; scripts may not use it themselves.
    static constexpr int UiPointerId = 9;
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // JSON lines go to `out`, messages for people to `err`. The log is watched from construction on; lines logged
    // before then (while the engine started) can be handed over as `earlierLog`.
    ScriptRunner(engine::Engine& engine, std::ostream& out, std::ostream& err,
                 std::vector<std::string> earlierLog = {});
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // A line that is not a well-formed command: its number (from 1) and what is wrong with it.
    struct Problem {
        int line = 0;
        std::string message;
    };
    // Reads every line of `script` as Run does, running none of them and needing no engine: the first line that
    // is not a command with well-formed arguments (numbers within the bounds in docs/scripting.md), or nullopt.
    // What only the running game can answer (classes, objects, scenes, expressions) is left to Run.
    static std::optional<Problem> Check(std::string_view script);

    // Runs the script to its end, or to the first script error, or until the game asks to quit. Returns
    // ExitOk, ExitExpectFailed (some expect did not hold) or ExitScriptError.
    int Run(std::string_view script);
    // One line (numbered for the messages). False after a script error, which has been reported.
    bool RunLine(std::string_view line, int lineNumber);
    // The current value of an expression; throws ScriptError for an unknown or unanswerable one.
    engine::Value Evaluate(std::string_view expression);
    // The exit status so far.
    int status() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace citydrive
