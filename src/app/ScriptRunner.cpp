/*
 * Runs a text script against a live engine, one command per line. Run cuts the script at newlines
 * and hands each piece to Impl::RunLine, which tokenizes it, looks the first word up in a table of
 * member functions and calls that handler. Handlers drive time, input, UI, game objects and
 * stores, and throw ScriptError for words they refuse; RunLine turns the exception into a report
 * and a false result, which ends the run. Results leave as JSON lines on one stream and messages
 * on another, while a shared status keeps the worst outcome so far.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/RunnerHooks.h"
#include "app/ScriptExpressions.h"
#include "app/ScriptLookups.h"
#include "app/ScriptSyntax.h"
#include "app/ScriptUi.h"
#include "app/ScriptValue.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Ads.h"
#include "platform/services/Application.h"

namespace citydrive {
namespace {

using engine::Value;
using Json = nlohmann::ordered_json;
using script::Line;
using script::ParseFloat;
using script::ParseInteger;
using script::ParseNumber;

// Passed to Arity as the upper bound by commands whose last value may run over several words, so
// that only their minimum is checked.
constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();

// Axis names a script may override, compared exactly and with case. A name holding a space has to
// be quoted in the script to arrive as one word.
const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

}  // namespace

// Holds what lasts from one script line to the next. The log sink captures this object's address,
// so it must stay in place for as long as the sink is registered; the runner keeps it behind a
// unique_ptr.
struct ScriptRunner::Impl {
    engine::Engine& engine;
    std::ostream& out;
    std::ostream& err;
    int sinkId = 0;
    std::vector<std::string> logLines;
    // Has to stay below engine and logLines: members are initialised in declaration order, and
    // this one is built from both.
    script::Expressions expressions{engine, logLines};
    // Only ever gets worse: a failed expect raises it from ExitOk, and a script error overrides
    // either value.
    int status = ExitOk;

    using Handler = void (Impl::*)(const Line&);
    // Maps a command word to its handler. All handlers share one signature, so a new command needs
    // a method here and an entry in the constructor's table.
    std::map<std::string, Handler, std::less<>> commands;

    Impl(engine::Engine& e, std::ostream& o, std::ostream& r, std::vector<std::string> earlierLog)
        : engine(e), out(o), err(r), logLines(std::move(earlierLog)) {
        // Registered once logLines already holds the earlier log, so new entries land behind the
        // old ones and the order of logging is kept.
        sinkId = engine::Debug::AddSink([this](const engine::LogEntry& entry) { logLines.push_back(entry.text); });
        commands = {
            {"scene", &Impl::Scene},     {"wait", &Impl::Wait},         {"frames", &Impl::Frames},
            {"steps", &Impl::Steps},     {"timescale", &Impl::TimeScale}, {"key", &Impl::Key},
            {"axis", &Impl::Axis},       {"tilt", &Impl::Tilt},         {"pointer", &Impl::Pointer},
            {"screen", &Impl::Screen},   {"click", &Impl::Click},       {"hold", &Impl::Hold},
            {"release", &Impl::Release}, {"slide", &Impl::Slide},       {"call", &Impl::Call},
            {"set", &Impl::Set},         {"teleport", &Impl::Teleport}, {"pref", &Impl::Pref},
            {"activate", &Impl::Activate},
            {"secure", &Impl::Secure},   {"ads", &Impl::AdsOutcome},    {"print", &Impl::Print},
            {"expect", &Impl::Expect},
        };
    }
    ~Impl() {
        // The sink writes through `this`; left registered, the next log entry would touch a
        // destroyed vector.
        engine::Debug::RemoveSink(sinkId);
    }

    void Emit(const Json& line) {
        // Text from the game need not be valid UTF-8; a report must never throw over it.
        out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // Flushed line by line, so whoever reads the stream sees each result at once and a later
        // crash does not take it along.
        out.flush();
    }

    // Tells people and programs the same thing: a text line on err and a JSON object with "line"
    // and "error" on out. The status becomes ExitScriptError even when an expect had failed
    // before.
    void ReportError(int lineNumber, const std::string& message) {
        err << "script:" << lineNumber << ": " << message << '\n';
        err.flush();
        Json j;
        j["line"] = lineNumber;
        j["error"] = message;
        Emit(j);
        status = ExitScriptError;
    }

    // Returns false only when an exception was caught and reported. A blank or comment-only line
    // has no tokens and succeeds without effect, and a failed expect also returns true, so the
    // script goes on after it. The Line built here only views `text`, so a handler must not keep
    // it past the call.
    bool RunLine(std::string_view text, int number) {
        try {
            Line line{text, script::Tokenize(text), number};
            if (line.tokens.empty()) return true;
            auto it = commands.find(line[0]);
            // A quoted first word is refused even if its text matches a command. The message shows
            // the raw token, so the quotes can be seen in it.
            if (it == commands.end() || line.tokens[0].quoted)
                throw ScriptError("unknown command '" + line.tokens[0].raw + "'");
            (this->*(it->second))(line);
            return true;
        } catch (const ScriptError& e) {
            ReportError(number, e.what());
            return false;
        } catch (const std::exception& e) {
            // Game code threw: the script cannot go on from a state nobody planned for.
            ReportError(number, std::string("the game raised an error: ") + e.what());
            return false;
        }
    }

    // ---- argument helpers ----

    static void Arity(const Line& line, std::size_t minArgs, std::size_t maxArgs, const char* usage) {
        // The command word itself is not an argument. RunLine has already turned away empty lines,
        // so size() is at least 1 and the subtraction cannot wrap.
        std::size_t args = line.size() - 1;
        if (args < minArgs || args > maxArgs) throw ScriptError(std::string("usage: ") + usage);
    }

    // Everything from token `first` on as one value: a single (maybe quoted) word, or the unquoted rest of the
    // line as written, so "[1, 2, 3]" needs no quotes.
    static std::string RestValue(const Line& line, std::size_t first, const char* usage) {
        if (first >= line.size()) throw ScriptError(std::string("usage: ") + usage);
        if (first + 1 == line.size()) return line[first];
        // With several words, a quoted one would leave its quote marks in the copied text, so
        // mixing is refused rather than guessed at.
        for (std::size_t i = first; i < line.size(); ++i)
            if (line.tokens[i].quoted) throw ScriptError("put the whole value in quotes, or none of it");
        // Token offsets point into line.text, so the blanks between words survive as typed while a
        // trailing comment is left out: "1  2 # note" gives "1  2".
        std::size_t begin = line.tokens[first].begin, end = line.tokens.back().end;
        return std::string(line.text.substr(begin, end - begin));
    }

    // ---- time ----

    void Scene(const Line& line) {
        Arity(line, 1, 1, "scene N");
        int index = ParseInteger(line[1], "the scene", 0);
        // Checked before the load, so a wrong index ends in a script error that names it.
        if (!engine::SceneManager::Exists(index)) throw ScriptError("no scene has build index " + line[1]);
        engine.LoadScene(index);
        // One frame follows the load request before the next script line gets its turn.
        engine.Frame(FrameSeconds);
    }

    void Wait(const Line& line) {
        Arity(line, 1, 1, "wait SECONDS");
        double seconds = ParseNumber(line[1], "the wait");
        // Zero is accepted. Infinity and NaN never get this far, because ParseNumber refuses
        // values that are not finite.
        if (seconds < 0) throw ScriptError("the wait must not be negative");
        engine.RunFor(seconds, FrameSeconds);
    }

    void Frames(const Line& line) {
        Arity(line, 1, 1, "frames N");
        engine.RunFrames(ParseInteger(line[1], "the frame count", 0), FrameSeconds);
    }

    // Runs N frames, each just long enough in scaled time for one physics step, where `frames`
    // uses the fixed FrameSeconds.
    void Steps(const Line& line) {
        Arity(line, 1, 1, "steps N");
        int count = ParseInteger(line[1], "the step count", 0);
        double scale = engine.time().timeScale;
        // Guards the division below; `timescale 0` is a legal command and would otherwise give an
        // infinite frame.
        if (scale <= 0) throw ScriptError("the time scale is 0, so no physics step can run");
        // The frame length is unscaled, so it is stretched to make up for the time scale: with a
        // fixed step of 0.02 and a scale of 0.5 it is 0.04, which comes to 0.02 of scaled time.
        double frame = engine.time().fixedDeltaTime / scale;
        for (int i = 0; i < count; ++i) engine.Frame(frame);
    }

    void TimeScale(const Line& line) {
        Arity(line, 1, 1, "timescale X");
        double scale = ParseNumber(line[1], "the time scale");
        // Zero is let through, but `steps` refuses to run until the scale is positive again.
        if (scale < 0) throw ScriptError("the time scale must not be negative");
        engine.time().timeScale = scale;
    }

    // ---- input ----

    void Key(const Line& line) {
        Arity(line, 2, 2, "key NAME down|up|tap");
        auto key = engine::ParseKeyName(line[1]);
        if (!key) throw ScriptError("unknown key '" + line[1] + "'");
        const std::string& action = line[2];
        if (action == "down" || action == "up") {
            engine.input().SetKey(*key, action == "down");
        } else if (action == "tap") {
            // The key is held for one whole frame and a second frame runs after it goes up, so the
            // game gets a frame to see each state. `down` and `up` run no frame themselves; the
            // script has to add one.
            engine.input().SetKey(*key, true);
            engine.Frame(FrameSeconds);
            engine.input().SetKey(*key, false);
            engine.Frame(FrameSeconds);
        } else {
            throw ScriptError("usage: key NAME down|up|tap");
        }
    }

    void Axis(const Line& line) {
        Arity(line, 2, 2, "axis NAME VALUE|off");
        if (std::find(std::begin(kAxes), std::end(kAxes), line[1]) == std::end(kAxes))
            throw ScriptError("unknown axis '" + line[1] + "' (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")");
        // An empty optional stands for "no override", which is different from overriding the axis
        // with 0.
        if (line[2] == "off")
            engine.input().SetAxisOverride(line[1], std::nullopt);
        else
            engine.input().SetAxisOverride(line[1], ParseFloat(line[2], "the axis value"));
    }

    void Tilt(const Line& line) {
        Arity(line, 3, 3, "tilt X Y Z");
        engine.input().SetAcceleration(
            {ParseFloat(line[1], "x"), ParseFloat(line[2], "y"), ParseFloat(line[3], "z")});
    }

    // Reads a pointer id of 0 or more and refuses the one the UI commands press with, so a script
    // cannot disturb a click, hold or slide by moving or lifting their pointer.
    static int PointerId(const std::string& text) {
        int id = ParseInteger(text, "the pointer id", 0);
        if (id == UiPointerId)
            throw ScriptError("pointer " + std::to_string(UiPointerId) + " is kept for click, hold and slide");
        return id;
    }

    void Pointer(const Line& line) {
        const char* usage = "pointer down|move X Y [ID] or pointer up [X Y] [ID]";
        Arity(line, 1, 4, usage);
        const std::string& action = line[1];
        // Counts the words after the action. Arity allows at most four words after the command, so
        // this lies between 0 and 3.
        std::size_t args = line.size() - 2;
        engine::InputState& input = engine.input();
        if (action == "down" || action == "move") {
            if (args < 2) throw ScriptError(std::string("usage: ") + usage);
            engine::Vector2 at{ParseFloat(line[2], "x"), ParseFloat(line[3], "y")};
            // Two words are a position for pointer 0; a third names another pointer.
            int id = args == 3 ? PointerId(line[4]) : 0;
            if (action == "down")
                input.PointerDown(id, at);
            else
                input.PointerMove(id, at);
        } else if (action == "up") {
            // An odd count means that the last word is an id. "pointer up 3" lifts pointer 3,
            // "pointer up 10 20" lifts pointer 0 at (10, 20), and "pointer up 10 20 3" lifts
            // pointer 3 there.
            int id = (args == 1 || args == 3) ? PointerId(line[line.size() - 1]) : 0;
            // Moved before it is lifted, so that the release happens at the given point and not at
            // the last known one.
            if (args >= 2) input.PointerMove(id, {ParseFloat(line[2], "x"), ParseFloat(line[3], "y")});
            input.PointerUp(id);
        } else {
            throw ScriptError(std::string("usage: ") + usage);
        }
    }

    void Screen(const Line& line) {
        Arity(line, 2, 2, "screen W H");
        // Both sizes must be at least 1. The current dpi is handed back in, so only the size
        // changes.
        engine.input().SetScreen(ParseInteger(line[1], "the width", 1), ParseInteger(line[2], "the height", 1),
                                 engine.input().dpi());
    }

    // ---- UI ----

    void Click(const Line& line) {
        Arity(line, 1, 2, "click TARGET [ARG]");
        std::optional<std::string> arg;
        // Left empty when no argument was written, which lets ScriptUi::Click accept a button by
        // name alone.
        if (line.size() == 3) arg = line[2];
        ScriptUi::Click(engine, line[1], arg);
    }
    void Hold(const Line& line) {
        Arity(line, 1, 1, "hold TARGET");
        ScriptUi::Hold(engine, line[1]);
    }
    void Release(const Line& line) {
        Arity(line, 1, 1, "release TARGET");
        ScriptUi::Release(engine, line[1]);
    }
    void Slide(const Line& line) {
        Arity(line, 2, 2, "slide TARGET VALUE");
        ScriptUi::Slide(engine, line[1], ParseFloat(line[2], "the slider value"));
    }

    // ---- game objects by class ----

    void Call(const Line& line) {
        const char* usage = "call CLASS.METHOD [ARG]";
        Arity(line, 1, kMany, usage);
        script::Member m = script::SplitMember(line[1], usage);
        const engine::MethodInfo* method = m.info->FindMethod(m.name);
        if (!method) throw ScriptError(m.info->name + " has no method '" + m.name + "'");
        Value arg;
        // Without a further word `arg` stays a default Value, even if the method takes an
        // argument; what comes of that is decided by the call, whose error text is passed on.
        if (line.size() > 2) {
            if (method->arg == engine::ArgKind::None)
                throw ScriptError(m.info->name + "." + m.name + " takes no argument");
            arg = RestValue(line, 2, usage);
        }
        // A static method needs no object. Otherwise the call goes to the instance that FirstLive
        // picks for the class.
        engine::Component* self = method->isStatic ? nullptr : script::FirstLive(engine, *m.info);
        std::string error;
        if (!m.info->Call(self, m.name, arg, &error)) throw ScriptError(error);
    }

    // Works like Call, for a field. The value is handed over as text, and a failure to set it
    // comes back through `error` and becomes a script error.
    void Set(const Line& line) {
        const char* usage = "set CLASS.FIELD VALUE";
        Arity(line, 2, kMany, usage);
        script::Member m = script::SplitMember(line[1], usage);
        const engine::FieldInfo* field = m.info->FindField(m.name);
        if (!field) throw ScriptError(m.info->name + " has no field '" + m.name + "'");
        engine::Component* self = field->isStatic ? nullptr : script::FirstLive(engine, *m.info);
        std::string error;
        if (!m.info->Set(self, m.name, Value(RestValue(line, 2, usage)), &error)) throw ScriptError(error);
    }

    // ---- the player's car ----

    void Teleport(const Line& line) {
        Arity(line, 3, 4, "teleport X Y Z [YAW]");
        engine::Vector3 to{ParseFloat(line[1], "x"), ParseFloat(line[2], "y"), ParseFloat(line[3], "z")};
        // Stays empty when no yaw is given, so the hook can tell a missing yaw from a yaw of 0.
        std::optional<float> yaw;
        if (line.size() == 5) yaw = ParseFloat(line[4], "the yaw");
        script::Player();
        // Fetched on each use instead of being kept, since the hook may be empty; calling an empty
        // std::function would throw.
        const auto& teleport = RunnerHooks::Current().teleport;
        if (!teleport) throw ScriptError("no player car");
        teleport(to, yaw);
    }

    // Switches a scene object on or off by name or path, inactive ones included (what a controller the scene
    // lacks would do: a red light's fine zone, a window).
    void Activate(const Line& line) {
        Arity(line, 2, 2, "activate PATH true|false");
        engine::GameObject* object = expressions.FindObject(line[1]);
        if (!object) throw ScriptError("no object '" + line[1] + "'");
        // Checked before SetActive, so a word such as "yes" changes nothing instead of counting as
        // false.
        if (line[2] != "true" && line[2] != "false") throw ScriptError("activate takes true or false");
        object->SetActive(line[2] == "true");
    }

    // ---- stores ----

    void Pref(const Line& line) {
        const char* usage = "pref set int|float|string KEY VALUE, pref del KEY or pref clear";
        Arity(line, 1, kMany, usage);
        const std::string& action = line[1];
        if (action == "clear") {
            Arity(line, 1, 1, usage);
            engine::PlayerPrefs::DeleteAll();
        } else if (action == "del") {
            Arity(line, 2, 2, usage);
            engine::PlayerPrefs::DeleteKey(line[2]);
        } else if (action == "set") {
            Arity(line, 4, kMany, usage);
            const std::string& kind = line[2];
            const std::string& key = line[3];
            // The value starts at the fifth word and may span several: "pref set string name a b"
            // stores "a b".
            std::string value = RestValue(line, 4, usage);
            // Passing the smallest int as the minimum switches the range check off, so negative
            // numbers can be stored.
            if (kind == "int")
                engine::PlayerPrefs::SetInt(key, ParseInteger(value, "the value", std::numeric_limits<int>::min()));
            else if (kind == "float")
                engine::PlayerPrefs::SetFloat(key, ParseFloat(value, "the value"));
            else if (kind == "string")
                engine::PlayerPrefs::SetString(key, value);
            else
                throw ScriptError(std::string("usage: ") + usage);
        } else {
            throw ScriptError(std::string("usage: ") + usage);
        }
    }

    // Takes the same kinds and value rules as `pref set`, but writes through the hooks that
    // SecureStore returns. It has no way to delete or clear, so any first word other than "set" is
    // a usage error.
    void Secure(const Line& line) {
        const char* usage = "secure set int|float|string KEY VALUE";
        Arity(line, 4, kMany, usage);
        if (line[1] != "set") throw ScriptError(std::string("usage: ") + usage);
        const RunnerHooks& hooks = script::SecureStore();
        const std::string& kind = line[2];
        const std::string& key = line[3];
        std::string value = RestValue(line, 4, usage);
        if (kind == "int")
            hooks.secureSetInt(key, ParseInteger(value, "the value", std::numeric_limits<int>::min()));
        else if (kind == "float")
            hooks.secureSetFloat(key, ParseFloat(value, "the value"));
        else if (kind == "string")
            hooks.secureSetString(key, value);
        else
            throw ScriptError(std::string("usage: ") + usage);
    }

    // ---- services ----

    void AdsOutcome(const Line& line) {
        const char* usage = "ads rewarded finished|failed|skipped|unavailable or ads interstitial shown|unavailable";
        Arity(line, 2, 2, usage);
        // The outcome can only be scripted on simulated networks; with none of them installed the
        // command fails instead of silently doing nothing.
        auto networks = script::SimulatedNetworks();
        if (networks.empty()) throw ScriptError("the installed ad networks are not simulated");
        const std::string& unit = line[1];
        const std::string& outcome = line[2];
        if (unit == "rewarded") {
            static const std::map<std::string, engine::RewardedOutcome, std::less<>> outcomes = {
                {"finished", engine::RewardedOutcome::Finished},
                {"failed", engine::RewardedOutcome::Failed},
                {"skipped", engine::RewardedOutcome::Skipped},
                {"unavailable", engine::RewardedOutcome::Unavailable}};
            auto it = outcomes.find(outcome);
            if (it == outcomes.end()) throw ScriptError(std::string("usage: ") + usage);
            // Every simulated network gets the outcome, so it does not matter which of them serves
            // the next ad.
            for (auto* n : networks) n->SetNextRewarded(it->second);
        } else if (unit == "interstitial") {
            if (outcome != "shown" && outcome != "unavailable") throw ScriptError(std::string("usage: ") + usage);
            auto value = outcome == "shown" ? engine::InterstitialOutcome::Shown
                                            : engine::InterstitialOutcome::Unavailable;
            for (auto* n : networks) n->SetNextInterstitial(value);
        } else {
            throw ScriptError(std::string("usage: ") + usage);
        }
    }

    // ---- reports ----

    void Print(const Line& line) {
        Arity(line, 1, 1, "print EXPR");
        // Uses the raw token, because an expression needs its quotes to tell a dot inside a name
        // from a separator.
        Value value = expressions.Evaluate(line.tokens[1].raw);
        Json j;
        j["line"] = line.number;
        j["expr"] = line.tokens[1].raw;
        j["value"] = ToJson(value);
        Emit(j);
    }

    // Evaluates the expression once and uses that value for the comparison, the JSON line and the
    // message, so all three agree.
    void Expect(const Line& line) {
        const char* usage = "expect EXPR == != < <= > >= contains VALUE";
        Arity(line, 3, kMany, usage);
        auto op = ParseCompareOp(line[2]);
        // The operator must be written bare; `"=="` in quotes is refused like an unknown one.
        if (!op || line.tokens[2].quoted) throw ScriptError("unknown comparison '" + line.tokens[2].raw + "'");
        std::string expected = RestValue(line, 3, usage);
        Value value = expressions.Evaluate(line.tokens[1].raw);
        bool ok = Compare(value, *op, expected);
        // Cuts the condition out of the line as written, from the expression to the last word:
        // "expect a.b == 3 # why" is reported as "a.b == 3".
        std::size_t begin = line.tokens[1].begin, end = line.tokens.back().end;
        std::string text(line.text.substr(begin, end - begin));
        Json j;
        j["line"] = line.number;
        j["expect"] = text;
        j["ok"] = ok;
        j["value"] = ToJson(value);
        Emit(j);
        // A failed expect is a result and not an error: nothing is thrown and the script
        // continues, so one run can report several failures.
        if (!ok) {
            err << "script:" << line.number << ": expect failed: " << text << " (the value is "
                << engine::ToText(value) << ")\n";
            err.flush();
            // Leaves an earlier ExitScriptError alone, which matters to a caller that feeds lines
            // through RunLine and goes on after an error.
            if (status == ExitOk) status = ExitExpectFailed;
        }
    }
};

ScriptRunner::ScriptRunner(engine::Engine& engine, std::ostream& out, std::ostream& err,
                           std::vector<std::string> earlierLog)
    : impl(std::make_unique<Impl>(engine, out, err, std::move(earlierLog))) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
ScriptRunner::~ScriptRunner() = default;

// Line numbers start at 1 on each call, but the status carries over from earlier calls and from
// RunLine.
int ScriptRunner::Run(std::string_view script) {
    int number = 0;
    std::size_t start = 0;
    // "Up to and including size()" lets the last line go without a newline. For "wait 1\nframes
    // 2", 15 characters long, the lines are 0 to 6 and 7 to 15, then start becomes 16 and the loop
    // ends. An empty script or a final newline only adds a blank line.
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        ++number;
        if (!impl->RunLine(script.substr(start, end - start), number)) break;
        // Asked after each line that succeeded, so the line that made the game quit is still
        // carried out in full. Quitting leaves the status as it is.
        if (engine::Application::quitRequested()) {
            impl->err << "script:" << number << ": the game asked to quit; the rest of the script is skipped\n";
            break;
        }
        start = end + 1;
    }
    return impl->status;
}

bool ScriptRunner::RunLine(std::string_view line, int lineNumber) { return impl->RunLine(line, lineNumber); }

// Goes past RunLine, so a ScriptError reaches the caller and neither the streams nor the status
// change.
engine::Value ScriptRunner::Evaluate(std::string_view expression) { return impl->expressions.Evaluate(expression); }

int ScriptRunner::status() const { return impl->status; }

}  // namespace citydrive
