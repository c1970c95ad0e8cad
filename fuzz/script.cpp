// The headless runner's script language (docs/scripting.md). The runner's reader checks the whole input first, as
// a script is checked before it runs; the lines it accepts then run one at a time on a fresh engine that knows the
// test scene and the placeholder scenes, with the secure store the game hands to scripts. Lines that only let
// time pass (wait, frames, steps) are not run: a day's wait is a long run, not a fault.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/RunnerHooks.h"
#include "app/ScriptRunner.h"
#include "app/ScriptSyntax.h"
#include "app/TestScene.h"
#include "core/SecurePrefs.h"
#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/Services.h"

using namespace citydrive;

namespace {

// Only for lines the reader accepted, which therefore tokenize.
bool LetsTimePass(std::string_view line) {
    const std::vector<script::Token> tokens = script::Tokenize(line);
    if (tokens.empty()) return false;
    const std::string& command = tokens[0].text;
    return command == "wait" || command == "frames" || command == "steps";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    RegisterTestScene();
    RegisterPlaceholderScenes();
    // The secure store as the game gives it to scripts.
    if (!SecurePrefs::ConfigureFrom(FUZZ_DATA_DIR)) std::abort();
    RunnerHooks& hooks = RunnerHooks::Current();
    hooks.secureSetInt = SecurePrefs::SetInt;
    hooks.secureSetFloat = SecurePrefs::SetFloat;
    hooks.secureSetString = SecurePrefs::SetString;
    hooks.secureGetInt = SecurePrefs::GetInt;
    hooks.secureGetFloat = SecurePrefs::GetFloat;
    hooks.secureGetString = SecurePrefs::GetString;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view script = fuzz::Text(data, size);
    const std::optional<ScriptRunner::Problem> problem = ScriptRunner::Check(script);
    // The runner stops at the first line that is not well formed; so does this.
    const int accepted = problem ? problem->line - 1 : int(std::count(script.begin(), script.end(), '\n')) + 1;
    if (accepted == 0) return 0;
    engine::Services::ResetForTests();
    engine::Engine engine;
    std::ostringstream out, err;
    ScriptRunner runner(engine, out, err);
    size_t start = 0;
    for (int number = 1; number <= accepted; ++number) {
        const size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = script.substr(start, end - start);
        if (!LetsTimePass(line)) runner.RunLine(line, number);
        if (engine::Application::quitRequested()) break;
        start = end + 1;
    }
    return 0;
}
