/*
 * Runs a line-based script against the engine and reports results as JSON, one object per line.
 * Each line is split into tokens, a reader chosen by its first word checks the rest and returns an
 * action, and the action then reads or changes the game. Run does both steps for each line in
 * turn, while Check does just the first and so leaves the game alone. ScriptError carries a bad
 * line from any depth up to RunLine, which reports it. The exit status and the captured log last
 * as long as the runner.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <variant>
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
#include "platform/text/Format.h"

namespace citydrive {
namespace {

using engine::Value;
using Json = nlohmann::ordered_json;
using script::Line;
using script::ParseFloat;
using script::ParseInteger;
using script::ParseNumber;

constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();

const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// Call refuses an argument for a method of kind None before it gets here, so the None result just
// completes the mapping. The switch has no default, which lets a compiler warn when ArgKind gains
// a value that is not mapped.
engine::ValueKind ArgumentKind(engine::ArgKind arg) {
    switch (arg) {
        case engine::ArgKind::Int: return engine::ValueKind::Int;
        case engine::ArgKind::Float: return engine::ValueKind::Float;
        case engine::ArgKind::Text: return engine::ValueKind::Text;
        case engine::ArgKind::None: break;
    }
    return engine::ValueKind::None;
}

// Joins several lambdas into one callable for std::visit, which then picks the overload by the
// type the variant holds. The using line brings the call operators of all bases into one scope;
// without it the call would be ambiguous between them.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for clang 14, which does not deduce an aggregate's template arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The state behind one runner. The log sink keeps `this` and `expressions` keeps a reference to
// `logLines`, so an Impl must stay at one address for its whole life, and `logLines` must be
// declared, and thus built, before `expressions`.
struct ScriptRunner::Impl {
    engine::Engine& engine;
    std::ostream& out;
    std::ostream& err;
    int sinkId = 0;
    std::vector<std::string> logLines;
    script::Expressions expressions{engine, logLines};
    // Gets worse but not better: a failed expect raises it from ExitOk, a script error overwrites
    // either, and nothing sets it back. A runner used for several scripts therefore keeps an
    // earlier script's failure.
    int status = ExitOk;

    // The earlier log goes in before the sink is added, so entries stay in order and expressions
    // can also read what was logged before the runner existed.
    Impl(engine::Engine& e, std::ostream& o, std::ostream& r, std::vector<std::string> earlierLog)
        : engine(e), out(o), err(r), logLines(std::move(earlierLog)) {
        sinkId = engine::Debug::AddSink([this](const engine::LogEntry& entry) { logLines.push_back(entry.text); });
    }
    ~Impl() {
        engine::Debug::RemoveSink(sinkId);
    }

    // A command is read in two steps: its reader checks the words of the line without touching the game (so a
    // whole script can be checked without running it) and returns what the command then does to the game.
    using Action = std::function<void(Impl&)>;
    using Reader = Action (*)(const Line&);

    // Null for a line with nothing to do; throws ScriptError for one that is not a command.
    static Action Read(std::string_view text, int number) {
        Line line{text, script::Tokenize(text), number};
        if (line.tokens.empty()) return nullptr;
        // Adding a command takes an entry here and a reader that leaves the game alone, since
        // Check calls the readers too. The table is built once, on the first line that has words.
        static const std::map<std::string, Reader, std::less<>> commands = {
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
        auto it = commands.find(line[0]);
        if (it == commands.end() || line.tokens[0].quoted)
            throw ScriptError("unknown command '" + line.tokens[0].raw + "'");
        return it->second(line);
    }

    void Emit(const Json& line) {
        // Text from the game need not be valid UTF-8; a report must never throw over it.
        out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // Hands each report on at once, so results are not left in a buffer if a later command
        // ends the process.
        out.flush();
    }

    // The message goes to both streams, as plain text and as JSON among the other results. Setting
    // the status without a test lets a script error replace an earlier ExitExpectFailed.
    void ReportError(int lineNumber, const std::string& message) {
        err << "script:" << lineNumber << ": " << message << '\n';
        err.flush();
        Json j;
        j["line"] = lineNumber;
        j["error"] = message;
        Emit(j);
        status = ExitScriptError;
    }

    // False means the script must stop here. A failed expect does not throw, so it returns true
    // and the following lines still run; a line without words yields a null action and counts as
    // success too.
    bool RunLine(std::string_view text, int number) {
        try {
            if (Action action = Read(text, number)) action(*this);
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
        // The command word is not counted: `teleport 1 2 3` has size 4 and 3 arguments. Read drops
        // lines with no tokens first, so the unsigned subtraction cannot wrap.
        std::size_t args = line.size() - 1;
        if (args < minArgs || args > maxArgs) throw ScriptError(std::string("usage: ") + usage);
    }

    // Everything from token `first` on as one value: a single (maybe quoted) word, or the unquoted rest of the
    // line as written, so "[1, 2, 3]" needs no quotes.
    static std::string RestValue(const Line& line, std::size_t first, const char* usage) {
        if (first >= line.size()) throw ScriptError(std::string("usage: ") + usage);
        if (first + 1 == line.size()) return line[first];
        // Several words are cut from the line as written, quote marks included, so a quoted one
        // among them would put its marks into the value.
        for (std::size_t i = first; i < line.size(); ++i)
            if (line.tokens[i].quoted) throw ScriptError("put the whole value in quotes, or none of it");
        // For `set A.B [1, 2, 3]` the value begins at token 2, `[1,`, and ends with the last
        // token, `3]`, so the cut gives `[1, 2, 3]` with its inner spaces as typed.
        std::size_t begin = line.tokens[first].begin, end = line.tokens.back().end;
        return std::string(line.text.substr(begin, end - begin));
    }

    static engine::Vector3 ReadVector(const Line& line, std::size_t first) {
        return {ParseFloat(line[first], "x"), ParseFloat(line[first + 1], "y"), ParseFloat(line[first + 2], "z")};
    }

    // ---- time ----

    static Action Scene(const Line& line) {
        Arity(line, 1, 1, "scene N");
        int index = ParseInteger(line[1], "the scene", 0);
        return [index](Impl& self) {
            // Which scenes exist is known to the engine, so this is tested when the command runs,
            // and Check does not report it.
            if (!engine::SceneManager::Exists(index))
                throw ScriptError("no scene has build index " + std::to_string(index));
            self.engine.LoadScene(index);
            self.engine.Frame(FrameSeconds);
        };
    }

    static Action Wait(const Line& line) {
        Arity(line, 1, 1, "wait SECONDS");
        double seconds = ParseNumber(line[1], "the wait", 0, script::MaxSeconds);
        return [seconds](Impl& self) { self.engine.RunFor(seconds, FrameSeconds); };
    }

    static Action Frames(const Line& line) {
        Arity(line, 1, 1, "frames N");
        int count = ParseInteger(line[1], "the frame count", 0, script::MaxFrames);
        return [count](Impl& self) { self.engine.RunFrames(count, FrameSeconds); };
    }

    static Action Steps(const Line& line) {
        Arity(line, 1, 1, "steps N");
        int count = ParseInteger(line[1], "the step count", 0, script::MaxFrames);
        return [count](Impl& self) {
            double scale = self.engine.time().timeScale;
            // The scale divides the frame length below, so zero must be refused first. It is
            // tested as the action runs because earlier lines or the game can change it.
            if (scale <= 0) throw ScriptError("the time scale is 0, so no physics step can run");
            // The real time that amounts to one physics step of game time: with a fixed step of
            // 0.02 s and a time scale of 0.5 a frame lasts 0.04 s, and 10 steps take 0.4 s.
            double frame = self.engine.time().fixedDeltaTime / scale;
            // The limit on the count does not bound the time by itself, as a small scale makes
            // each frame long. The test comes before the loop, so a refused command runs no step
            // at all.
            if (count * frame > script::MaxSeconds)
                throw ScriptError(std::to_string(count) + " steps at time scale " + engine::ToInvariant(scale) +
                                  " take more than " + engine::ToInvariant(script::MaxSeconds) +
                                  " s of real time");
            for (int i = 0; i < count; ++i) self.engine.Frame(frame);
        };
    }

    static Action TimeScale(const Line& line) {
        Arity(line, 1, 1, "timescale X");
        double scale = ParseNumber(line[1], "the time scale", 0, script::MaxTimeScale);
        return [scale](Impl& self) { self.engine.time().timeScale = scale; };
    }

    // ---- input ----

    static Action Key(const Line& line) {
        Arity(line, 2, 2, "key NAME down|up|tap");
        auto key = engine::ParseKeyName(line[1]);
        if (!key) throw ScriptError("unknown key '" + line[1] + "'");
        const std::string& action = line[2];
        if (action == "down" || action == "up") {
            bool down = action == "down";
            return [key = *key, down](Impl& self) { self.engine.input().SetKey(key, down); };
        }
        if (action == "tap") {
            return [key = *key](Impl& self) {
                // One frame runs with the key held and one after its release, so the game gets a
                // frame in both states and a second tap in a row starts from a key that is up.
                self.engine.input().SetKey(key, true);
                self.engine.Frame(FrameSeconds);
                self.engine.input().SetKey(key, false);
                self.engine.Frame(FrameSeconds);
            };
        }
        throw ScriptError("usage: key NAME down|up|tap");
    }

    static Action Axis(const Line& line) {
        Arity(line, 2, 2, "axis NAME VALUE|off");
        if (std::find(std::begin(kAxes), std::end(kAxes), line[1]) == std::end(kAxes))
            throw ScriptError("unknown axis '" + line[1] + "' (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")");
        // Stays empty for `off`, which is not the same as 0: `axis Vertical 0` sends the number 0,
        // while `axis Vertical off` sends no value.
        std::optional<float> value;
        if (line[2] != "off") value = ParseFloat(line[2], "the axis value");
        return [axis = line[1], value](Impl& self) { self.engine.input().SetAxisOverride(axis, value); };
    }

    static Action Tilt(const Line& line) {
        Arity(line, 3, 3, "tilt X Y Z");
        engine::Vector3 gravity = ReadVector(line, 1);
        return [gravity](Impl& self) { self.engine.input().SetAcceleration(gravity); };
    }

    static int PointerId(const std::string& text) {
        int id = ParseInteger(text, "the pointer id", 0);
        if (id == UiPointerId)
            throw ScriptError("pointer " + std::to_string(UiPointerId) + " is kept for click, hold and slide");
        return id;
    }

    static Action Pointer(const Line& line) {
        const char* usage = "pointer down|move X Y [ID] or pointer up [X Y] [ID]";
        Arity(line, 1, 4, usage);
        const std::string& action = line[1];
        std::size_t args = line.size() - 2;
        auto point = [&] { return engine::Vector2{ParseFloat(line[2], "x"), ParseFloat(line[3], "y")}; };
        if (action == "down" || action == "move") {
            if (args < 2) throw ScriptError(std::string("usage: ") + usage);
            engine::Vector2 at = point();
            int id = args == 3 ? PointerId(line[4]) : 0;
            bool down = action == "down";
            return [at, id, down](Impl& self) {
                if (down)
                    self.engine.input().PointerDown(id, at);
                else
                    self.engine.input().PointerMove(id, at);
            };
        }
        if (action == "up") {
            // For `up` the point is optional, so an odd number of words means the last one is an
            // id. `pointer up 1` lifts pointer 1 without a move, `pointer up 10 20` moves pointer
            // 0 there and lifts it, and `pointer up 10 20 1` does the same with pointer 1.
            int id = (args == 1 || args == 3) ? PointerId(line[line.size() - 1]) : 0;
            std::optional<engine::Vector2> at;
            if (args >= 2) at = point();
            return [at, id](Impl& self) {
                if (at) self.engine.input().PointerMove(id, *at);
                self.engine.input().PointerUp(id);
            };
        }
        throw ScriptError(std::string("usage: ") + usage);
    }

    static Action Screen(const Line& line) {
        Arity(line, 2, 2, "screen W H");
        int width = ParseInteger(line[1], "the width", 1, script::MaxScreenSide);
        int height = ParseInteger(line[2], "the height", 1, script::MaxScreenSide);
        return [width, height](Impl& self) {
            self.engine.input().SetScreen(width, height, self.engine.input().dpi());
        };
    }

    // ---- UI ----

    static Action Click(const Line& line) {
        Arity(line, 1, 2, "click TARGET [ARG]");
        std::optional<std::string> arg;
        if (line.size() == 3) arg = line[2];
        return [target = line[1], arg](Impl& self) { ScriptUi::Click(self.engine, target, arg); };
    }
    static Action Hold(const Line& line) {
        Arity(line, 1, 1, "hold TARGET");
        return [target = line[1]](Impl& self) { ScriptUi::Hold(self.engine, target); };
    }
    static Action Release(const Line& line) {
        Arity(line, 1, 1, "release TARGET");
        return [target = line[1]](Impl& self) { ScriptUi::Release(self.engine, target); };
    }
    static Action Slide(const Line& line) {
        Arity(line, 2, 2, "slide TARGET VALUE");
        float value = ParseFloat(line[2], "the slider value");
        return [target = line[1], value](Impl& self) { ScriptUi::Slide(self.engine, target, value); };
    }

    // ---- game objects by class ----

    // Runs a call or set on a class member, which must not turn a number in the component's fields NaN or
    // infinite: what a script hands over is bounded, but what the game makes of it is checked here.
    template <class Change>
    static void ChangeFinitely(const engine::ClassInfo& info, engine::Component* self, const std::string& what,
                               Change&& change) {
        // Fields are compared by name: one that already held NaN or infinity is in `before` and
        // passes, while one that was finite until the change is reported. The change itself is not
        // undone. With a null `self` just the static fields are compared.
        std::set<std::string> before = script::NonFiniteFields(info, self);
        change();
        for (const std::string& field : script::NonFiniteFields(info, self))
            if (!before.count(field))
                throw ScriptError(what + " made " + info.name + "." + field + " NaN or infinite");
    }

    static Action Call(const Line& line) {
        const char* usage = "call CLASS.METHOD [ARG]";
        Arity(line, 1, kMany, usage);
        script::MemberName name = script::SplitMember(line[1], usage);
        std::optional<std::string> arg;
        if (line.size() > 2) arg = RestValue(line, 2, usage);
        return [name, arg](Impl& self) {
            engine::ClassInfo& info = script::FindClass(name.className);
            const engine::MethodInfo* method = info.FindMethod(name.member);
            if (!method) throw ScriptError(info.name + " has no method '" + name.member + "'");
            std::string qualified = info.name + "." + name.member;
            Value value;
            if (arg) {
                if (method->arg == engine::ArgKind::None) throw ScriptError(qualified + " takes no argument");
                value = script::ParseValue(*arg, ArgumentKind(method->arg), "the argument of " + qualified);
            }
            // A static method runs with a null target and needs no live instance; any other takes
            // the first active and enabled one, and the command fails if there is none.
            engine::Component* target = method->isStatic ? nullptr : script::FirstLive(self.engine, info);
            ChangeFinitely(info, target, qualified, [&] {
                std::string error;
                if (!info.Call(target, name.member, value, &error)) throw ScriptError(error);
            });
        };
    }

    static Action Set(const Line& line) {
        const char* usage = "set CLASS.FIELD VALUE";
        Arity(line, 2, kMany, usage);
        script::MemberName name = script::SplitMember(line[1], usage);
        std::string text = RestValue(line, 2, usage);
        return [name, text](Impl& self) {
            engine::ClassInfo& info = script::FindClass(name.className);
            const engine::FieldInfo* field = info.FindField(name.member);
            if (!field) throw ScriptError(info.name + " has no field '" + name.member + "'");
            std::string qualified = info.name + "." + name.member;
            // The field's own kind decides how the text is read, which is why the reader could not
            // convert it earlier and kept it as text.
            Value value = script::ParseValue(text, field->kind, qualified);
            engine::Component* target = field->isStatic ? nullptr : script::FirstLive(self.engine, info);
            ChangeFinitely(info, target, "setting " + qualified, [&] {
                std::string error;
                if (!info.Set(target, name.member, value, &error)) throw ScriptError(error);
            });
        };
    }

    // ---- the player's car ----

    static Action Teleport(const Line& line) {
        Arity(line, 3, 4, "teleport X Y Z [YAW]");
        engine::Vector3 to = ReadVector(line, 1);
        std::optional<float> yaw;
        // Size 5 is the command, three coordinates and the yaw. With size 4 the yaw stays empty,
        // so the hook gets no angle rather than 0.
        if (line.size() == 5) yaw = ParseFloat(line[4], "the yaw");
        return [to, yaw](Impl&) {
            // Called for its ScriptError alone: it stops the command when there is no car, before
            // the hook is used.
            script::Player();
            const auto& teleport = RunnerHooks::Current().teleport;
            if (!teleport) throw ScriptError("no player car");
            teleport(to, yaw);
        };
    }

    // Switches a scene object on or off by name or path, inactive ones included (what a controller the scene
    // lacks would do: a red light's fine zone, a window).
    static Action Activate(const Line& line) {
        Arity(line, 2, 2, "activate PATH true|false");
        if (line[2] != "true" && line[2] != "false") throw ScriptError("activate takes true or false");
        return [path = line[1], on = line[2] == "true"](Impl& self) {
            engine::GameObject* object = self.expressions.FindObject(path);
            if (!object) throw ScriptError("no object '" + path + "'");
            object->SetActive(on);
        };
    }

    // ---- stores ----

    // `pref set` and `secure set`: the kind, the key and the value, read by the same rules for both stores.
    struct StoreValue {
        std::string key;
        std::variant<int, float, std::string> value;
    };

    // Expects the kind in word 2, the key in word 3 and the value from word 4 on, so callers must
    // first check for at least four arguments.
    static StoreValue ReadStoreValue(const Line& line, const char* usage) {
        const std::string& kind = line[2];
        std::string value = RestValue(line, 4, usage);
        // Starts as text, which is already the result for `string`; `int` and `float` replace it
        // with a number. `pref set int coins -5` ends with the int -5, as the lowest int is passed
        // as the minimum, and `pref set string title red car` keeps the text `red car`.
        StoreValue out{line[3], value};
        if (kind == "int")
            out.value = ParseInteger(value, "the value", std::numeric_limits<int>::min());
        else if (kind == "float")
            out.value = ParseFloat(value, "the value");
        else if (kind != "string")
            throw ScriptError(std::string("usage: ") + usage);
        return out;
    }

    static Action Pref(const Line& line) {
        const char* usage = "pref set int|float|string KEY VALUE, pref del KEY or pref clear";
        Arity(line, 1, kMany, usage);
        const std::string& action = line[1];
        if (action == "clear") {
            // The first Arity call just makes sure there is an action word. Each action then sets
            // its own count, so `pref clear x` is refused instead of clearing everything.
            Arity(line, 1, 1, usage);
            return [](Impl&) { engine::PlayerPrefs::DeleteAll(); };
        }
        if (action == "del") {
            Arity(line, 2, 2, usage);
            return [key = line[2]](Impl&) { engine::PlayerPrefs::DeleteKey(key); };
        }
        if (action == "set") {
            Arity(line, 4, kMany, usage);
            return [pref = ReadStoreValue(line, usage)](Impl&) {
                std::visit(Overloaded{[&](int v) { engine::PlayerPrefs::SetInt(pref.key, v); },
                                      [&](float v) { engine::PlayerPrefs::SetFloat(pref.key, v); },
                                      [&](const std::string& v) { engine::PlayerPrefs::SetString(pref.key, v); }},
                           pref.value);
            };
        }
        throw ScriptError(std::string("usage: ") + usage);
    }

    static Action Secure(const Line& line) {
        const char* usage = "secure set int|float|string KEY VALUE";
        Arity(line, 4, kMany, usage);
        if (line[1] != "set") throw ScriptError(std::string("usage: ") + usage);
        return [entry = ReadStoreValue(line, usage)](Impl&) {
            const RunnerHooks& hooks = script::SecureStore();
            std::visit(Overloaded{[&](int v) { hooks.secureSetInt(entry.key, v); },
                                  [&](float v) { hooks.secureSetFloat(entry.key, v); },
                                  [&](const std::string& v) { hooks.secureSetString(entry.key, v); }},
                       entry.value);
        };
    }

    // ---- services ----

    static Action AdsOutcome(const Line& line) {
        const char* usage = "ads rewarded finished|failed|skipped|unavailable or ads interstitial shown|unavailable";
        Arity(line, 2, 2, usage);
        const std::string& unit = line[1];
        const std::string& outcome = line[2];
        // Holds the chosen outcome until the networks are known. The words are checked while
        // reading, so a misspelt outcome already fails in Check, but whether the networks are
        // simulated shows when the action runs.
        std::function<void(engine::SimulatedAdNetwork&)> apply;
        if (unit == "rewarded") {
            static const std::map<std::string, engine::RewardedOutcome, std::less<>> outcomes = {
                {"finished", engine::RewardedOutcome::Finished},
                {"failed", engine::RewardedOutcome::Failed},
                {"skipped", engine::RewardedOutcome::Skipped},
                {"unavailable", engine::RewardedOutcome::Unavailable}};
            auto it = outcomes.find(outcome);
            if (it == outcomes.end()) throw ScriptError(std::string("usage: ") + usage);
            apply = [value = it->second](engine::SimulatedAdNetwork& n) { n.SetNextRewarded(value); };
        } else if (unit == "interstitial") {
            if (outcome != "shown" && outcome != "unavailable") throw ScriptError(std::string("usage: ") + usage);
            auto value = outcome == "shown" ? engine::InterstitialOutcome::Shown
                                            : engine::InterstitialOutcome::Unavailable;
            apply = [value](engine::SimulatedAdNetwork& n) { n.SetNextInterstitial(value); };
        } else {
            throw ScriptError(std::string("usage: ") + usage);
        }
        return [apply](Impl&) {
            auto networks = script::SimulatedNetworks();
            // With an empty list the loop would do nothing and the command would seem to work, so
            // this counts as an error.
            if (networks.empty()) throw ScriptError("the installed ad networks are not simulated");
            for (auto* n : networks) apply(*n);
        };
    }

    // ---- reports ----

    static Action Print(const Line& line) {
        Arity(line, 1, 1, "print EXPR");
        return [number = line.number, expression = line.tokens[1].raw](Impl& self) {
            Value value = self.expressions.Evaluate(expression);
            Json j;
            j["line"] = number;
            j["expr"] = expression;
            j["value"] = ToJson(value);
            self.Emit(j);
        };
    }

    static Action Expect(const Line& line) {
        const char* usage = "expect EXPR == != < <= > >= contains VALUE";
        Arity(line, 3, kMany, usage);
        auto op = ParseCompareOp(line[2]);
        if (!op || line.tokens[2].quoted) throw ScriptError("unknown comparison '" + line.tokens[2].raw + "'");
        std::string expected = RestValue(line, 3, usage);
        std::size_t begin = line.tokens[1].begin, end = line.tokens.back().end;
        std::string text(line.text.substr(begin, end - begin));
        return [number = line.number, expression = line.tokens[1].raw, op = *op, expected, text](Impl& self) {
            Value value = self.expressions.Evaluate(expression);
            // Compared before anything is written: if Evaluate or Compare throws, the line yields
            // an error report and no `ok` result.
            bool ok = Compare(value, op, expected);
            Json j;
            j["line"] = number;
            j["expect"] = text;
            j["ok"] = ok;
            j["value"] = ToJson(value);
            self.Emit(j);
            if (!ok) {
                self.err << "script:" << number << ": expect failed: " << text << " (the value is "
                         << engine::ToText(value) << ")\n";
                self.err.flush();
                // Changed from ExitOk alone, so a later failed expect cannot hide an earlier
                // script error.
                if (self.status == ExitOk) self.status = ExitExpectFailed;
            }
        };
    }
};

ScriptRunner::ScriptRunner(engine::Engine& engine, std::ostream& out, std::ostream& err,
                           std::vector<std::string> earlierLog)
    : impl(std::make_unique<Impl>(engine, out, err, std::move(earlierLog))) {}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
ScriptRunner::~ScriptRunner() = default;

namespace {

// Calls `line(text, number)` for each line of the script, numbered from 1, until it returns false.
template <class LineFn>
void ForEachLine(std::string_view script, LineFn&& line) {
    int number = 0;
    std::size_t start = 0;
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        if (!line(script.substr(start, end - start), ++number)) return;
        start = end + 1;
    }
}

}  // namespace

// Returns the status of the runner, which may come from an earlier run. It stops after the first
// line that ends in an error or after which the game has asked to quit; a quit leaves the status
// as it was, and a failed expect does not stop the script.
int ScriptRunner::Run(std::string_view script) {
    ForEachLine(script, [&](std::string_view line, int number) {
        if (!impl->RunLine(line, number)) return false;
        if (engine::Application::quitRequested()) {
            impl->err << "script:" << number << ": the game asked to quit; the rest of the script is skipped\n";
            return false;
        }
        return true;
    });
    return impl->status;
}

// Reads each line and drops the action unused, so it finds wrong commands, argument counts and
// numbers, but not names that need the game, such as a class, field or scene. Gives the first
// problem, or nothing when every line can be read.
std::optional<ScriptRunner::Problem> ScriptRunner::Check(std::string_view script) {
    std::optional<Problem> problem;
    ForEachLine(script, [&](std::string_view line, int number) {
        try {
            Impl::Read(line, number);
            return true;
        } catch (const ScriptError& e) {
            problem = Problem{number, e.what()};
            return false;
        }
    });
    return problem;
}

// Leaves the quit request to the caller, who has to test it between lines as Run does. The number
// is used in reports alone.
bool ScriptRunner::RunLine(std::string_view line, int lineNumber) { return impl->RunLine(line, lineNumber); }

engine::Value ScriptRunner::Evaluate(std::string_view expression) { return impl->expressions.Evaluate(expression); }

int ScriptRunner::status() const { return impl->status; }

}  // namespace citydrive
