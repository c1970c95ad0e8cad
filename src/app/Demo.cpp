#include "app/Demo.h"

#include <ostream>
#include <sstream>
#include <string>

#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"
#include "app/TestScene.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

class DemoSteps {
public:
    DemoSteps(engine::Engine& engine, std::ostream& out, std::ostream& err)
        : runner(engine, discarded, err), out(out) {}

    // Runs script lines; false once one failed (the runner has said why).
    bool Do(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            if (!runner.RunLine(line, ++lineNumber)) return false;
        return true;
    }
    std::string Text(const char* expression) { return engine::ToText(runner.Evaluate(expression)); }
    std::string Seconds(const char* expression) {
        auto value = runner.Evaluate(expression);
        auto* f = std::get_if<float>(&value);
        return engine::FormatFixed(f ? *f : 0.0f, "0.00", engine::CultureInfo::Invariant()) + " s";
    }
    std::string Counters() {
        return "routine ticks " + Text("field.TestSceneController.ticks") + ", repeating calls " +
               Text("field.TestSceneController.repeats") + ", real-time ticks " +
               Text("field.TestSceneController.realTicks");
    }
    void Say(const std::string& line) { out << line << '\n' << std::flush; }

private:
    std::ostringstream discarded;  // the runner's JSON lines; the demo speaks for itself
    ScriptRunner runner;
    std::ostream& out;
    int lineNumber = 0;
};

}  // namespace

int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err) {
    DemoSteps demo(engine, out, err);
    try {
        if (!demo.Do({"scene 100"})) return ScriptRunner::ExitScriptError;
        demo.Say("Loaded the test scene (build index " + std::to_string(TestSceneIndex) + "); the label reads '" +
                 demo.Text("label.Canvas/ClickLabel.text") + "'");

        if (!demo.Do({"wait 1"})) return ScriptRunner::ExitScriptError;
        demo.Say("At " + demo.Seconds("time") + ": " + demo.Counters());

        for (int i = 0; i < 2; ++i) {
            if (!demo.Do({"click PingButton"})) return ScriptRunner::ExitScriptError;
            demo.Say("Clicked PingButton: the label reads '" + demo.Text("label.Canvas/ClickLabel.text") +
                     "', TestClicks is " + demo.Text("pref.int.TestClicks"));
        }

        if (!demo.Do({"wait 1.5"})) return ScriptRunner::ExitScriptError;
        demo.Say("At " + demo.Seconds("time") + ": " + demo.Counters());

        if (!demo.Do({"timescale 0", "wait 1"})) return ScriptRunner::ExitScriptError;
        demo.Say("Paused for 1 s: scaled time stays at " + demo.Seconds("time") + ", real time is " +
                 demo.Seconds("unscaled") + "; " + demo.Counters());

        if (!demo.Do({"timescale 1", "wait 0.5"})) return ScriptRunner::ExitScriptError;
        demo.Say("Resumed for 0.5 s: scaled time " + demo.Seconds("time") + "; " + demo.Counters());
    } catch (const ScriptError& e) {
        err << "demo: " << e.what() << '\n';
        return ScriptRunner::ExitScriptError;
    }
    demo.Say("Demo finished");
    return ScriptRunner::ExitOk;
}

}  // namespace citydrive
