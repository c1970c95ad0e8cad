#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/RunnerHooks.h"
#include "app/ScriptUi.h"
#include "app/ScriptValue.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

using engine::Value;
using Json = nlohmann::ordered_json;

// One word of a script line. Double quotes may wrap all or part of it to hold spaces, dots or '#'.
struct Token {
    std::string raw;   // as written, quotes included
    std::string text;  // quotes removed, \" and \\ resolved
    bool quoted = false;
    std::size_t begin = 0, end = 0;  // in the line
};

struct Line {
    std::string_view text;
    std::vector<Token> tokens;
    int number = 0;

    std::size_t size() const { return tokens.size(); }
    const std::string& operator[](std::size_t i) const { return tokens[i].text; }
};

// Splits at blanks outside quotes; a '#' outside quotes starts a comment.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        Token token;
        token.begin = i;
        bool inQuotes = false;
        for (; i < line.size(); ++i) {
            ch = line[i];
            if (!inQuotes && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '#')) break;
            if (ch == '"') {
                inQuotes = !inQuotes;
                token.quoted = true;
                continue;
            }
            if (inQuotes && ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                token.text += line[++i];
                continue;
            }
            token.text += ch;
        }
        if (inQuotes) throw ScriptError("a quote is not closed");
        token.end = i;
        token.raw = std::string(line.substr(token.begin, token.end - token.begin));
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// "object.\"Main Camera\".position" -> {"object", "Main Camera", "position"}: dots inside quotes do not split.
std::vector<std::string> SplitExpression(std::string_view raw) {
    std::vector<std::string> parts(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char ch = raw[i];
        if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes && ch == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
            parts.back() += raw[++i];
        } else if (ch == '.' && !inQuotes) {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    if (inQuotes) throw ScriptError("a quote is not closed");
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += '.';
        out += parts[i];
    }
    return out;
}

double ParseNumber(const std::string& text, const char* what) {
    auto number = engine::ParseDoubleInvariant(text);
    if (!number || !std::isfinite(*number))
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    return *number;
}

float ParseFloat(const std::string& text, const char* what) {
    auto number = engine::ParseFloatInvariant(text);
    if (!number || !std::isfinite(*number))
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    return *number;
}

int ParseInteger(const std::string& text, const char* what, int minimum) {
    auto number = engine::ParseInt(text);
    if (!number) throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
    if (*number < minimum)
        throw ScriptError(std::string(what) + " must be at least " + std::to_string(minimum) + ", not " + text);
    return *number;
}

constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();

const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

}  // namespace

struct ScriptRunner::Impl {
    engine::Engine& engine;
    std::ostream& out;
    std::ostream& err;
    int sinkId = 0;
    std::vector<std::string> logLines;
    int status = ExitOk;

    using Handler = void (Impl::*)(const Line&);
    std::map<std::string, Handler, std::less<>> commands;

    Impl(engine::Engine& e, std::ostream& o, std::ostream& r, std::vector<std::string> earlierLog)
        : engine(e), out(o), err(r), logLines(std::move(earlierLog)) {
        sinkId = engine::Debug::AddSink([this](const engine::LogEntry& entry) { logLines.push_back(entry.text); });
        commands = {
            {"scene", &Impl::Scene},     {"wait", &Impl::Wait},         {"frames", &Impl::Frames},
            {"steps", &Impl::Steps},     {"timescale", &Impl::TimeScale}, {"key", &Impl::Key},
            {"axis", &Impl::Axis},       {"tilt", &Impl::Tilt},         {"pointer", &Impl::Pointer},
            {"screen", &Impl::Screen},   {"click", &Impl::Click},       {"hold", &Impl::Hold},
            {"release", &Impl::Release}, {"slide", &Impl::Slide},       {"call", &Impl::Call},
            {"set", &Impl::Set},         {"teleport", &Impl::Teleport}, {"pref", &Impl::Pref},
            {"secure", &Impl::Secure},   {"ads", &Impl::AdsOutcome},    {"print", &Impl::Print},
            {"expect", &Impl::Expect},
        };
    }
    ~Impl() {
        engine::Debug::RemoveSink(sinkId);
    }

    void Emit(const Json& line) {
        // Text from the game need not be valid UTF-8; a report must never throw over it.
        out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        out.flush();
    }

    void ReportError(int lineNumber, const std::string& message) {
        err << "script:" << lineNumber << ": " << message << '\n';
        err.flush();
        Json j;
        j["line"] = lineNumber;
        j["error"] = message;
        Emit(j);
        status = ExitScriptError;
    }

    bool RunLine(std::string_view text, int number) {
        try {
            Line line{text, Tokenize(text), number};
            if (line.tokens.empty()) return true;
            auto it = commands.find(line[0]);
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
        std::size_t args = line.size() - 1;
        if (args < minArgs || args > maxArgs) throw ScriptError(std::string("usage: ") + usage);
    }

    // Everything from token `first` on as one value: a single (maybe quoted) word, or the unquoted rest of the
    // line as written, so "[1, 2, 3]" needs no quotes.
    static std::string RestValue(const Line& line, std::size_t first, const char* usage) {
        if (first >= line.size()) throw ScriptError(std::string("usage: ") + usage);
        if (first + 1 == line.size()) return line[first];
        for (std::size_t i = first; i < line.size(); ++i)
            if (line.tokens[i].quoted) throw ScriptError("put the whole value in quotes, or none of it");
        std::size_t begin = line.tokens[first].begin, end = line.tokens.back().end;
        return std::string(line.text.substr(begin, end - begin));
    }

    // ---- time ----

    void Scene(const Line& line) {
        Arity(line, 1, 1, "scene N");
        int index = ParseInteger(line[1], "the scene", 0);
        if (!engine::SceneManager::Exists(index)) throw ScriptError("no scene has build index " + line[1]);
        engine.LoadScene(index);
        engine.Frame(FrameSeconds);
    }

    void Wait(const Line& line) {
        Arity(line, 1, 1, "wait SECONDS");
        double seconds = ParseNumber(line[1], "the wait");
        if (seconds < 0) throw ScriptError("the wait must not be negative");
        engine.RunFor(seconds, FrameSeconds);
    }

    void Frames(const Line& line) {
        Arity(line, 1, 1, "frames N");
        engine.RunFrames(ParseInteger(line[1], "the frame count", 0), FrameSeconds);
    }

    void Steps(const Line& line) {
        Arity(line, 1, 1, "steps N");
        int count = ParseInteger(line[1], "the step count", 0);
        double scale = engine.time().timeScale;
        if (scale <= 0) throw ScriptError("the time scale is 0, so no physics step can run");
        double frame = engine.time().fixedDeltaTime / scale;
        for (int i = 0; i < count; ++i) engine.Frame(frame);
    }

    void TimeScale(const Line& line) {
        Arity(line, 1, 1, "timescale X");
        double scale = ParseNumber(line[1], "the time scale");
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
        std::size_t args = line.size() - 2;
        engine::InputState& input = engine.input();
        if (action == "down" || action == "move") {
            if (args < 2) throw ScriptError(std::string("usage: ") + usage);
            engine::Vector2 at{ParseFloat(line[2], "x"), ParseFloat(line[3], "y")};
            int id = args == 3 ? PointerId(line[4]) : 0;
            if (action == "down")
                input.PointerDown(id, at);
            else
                input.PointerMove(id, at);
        } else if (action == "up") {
            int id = (args == 1 || args == 3) ? PointerId(line[line.size() - 1]) : 0;
            if (args >= 2) input.PointerMove(id, {ParseFloat(line[2], "x"), ParseFloat(line[3], "y")});
            input.PointerUp(id);
        } else {
            throw ScriptError(std::string("usage: ") + usage);
        }
    }

    void Screen(const Line& line) {
        Arity(line, 2, 2, "screen W H");
        engine.input().SetScreen(ParseInteger(line[1], "the width", 1), ParseInteger(line[2], "the height", 1),
                                 engine.input().dpi());
    }

    // ---- UI ----

    void Click(const Line& line) {
        Arity(line, 1, 2, "click TARGET [ARG]");
        std::optional<std::string> arg;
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

    struct Member {
        engine::ClassInfo* info = nullptr;
        std::string name;
    };

    static Member SplitMember(const std::string& text, const char* usage) {
        std::size_t dot = text.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
            throw ScriptError(std::string("usage: ") + usage);
        Member m{engine::ClassRegistry::Find(std::string_view(text).substr(0, dot)), text.substr(dot + 1)};
        if (!m.info) throw ScriptError("no class is named '" + text.substr(0, dot) + "'");
        return m;
    }

    engine::Component* FirstLive(const engine::ClassInfo& info) {
        for (engine::Component* c : engine.ComponentsOfClass(info))
            if (c->isActiveAndEnabled()) return c;
        throw ScriptError("no live " + info.name + " (active and enabled) in the scene");
    }

    void Call(const Line& line) {
        const char* usage = "call CLASS.METHOD [ARG]";
        Arity(line, 1, kMany, usage);
        Member m = SplitMember(line[1], usage);
        const engine::MethodInfo* method = m.info->FindMethod(m.name);
        if (!method) throw ScriptError(m.info->name + " has no method '" + m.name + "'");
        Value arg;
        if (line.size() > 2) {
            if (method->arg == engine::ArgKind::None)
                throw ScriptError(m.info->name + "." + m.name + " takes no argument");
            arg = RestValue(line, 2, usage);
        }
        engine::Component* self = method->isStatic ? nullptr : FirstLive(*m.info);
        std::string error;
        if (!m.info->Call(self, m.name, arg, &error)) throw ScriptError(error);
    }

    void Set(const Line& line) {
        const char* usage = "set CLASS.FIELD VALUE";
        Arity(line, 2, kMany, usage);
        Member m = SplitMember(line[1], usage);
        const engine::FieldInfo* field = m.info->FindField(m.name);
        if (!field) throw ScriptError(m.info->name + " has no field '" + m.name + "'");
        engine::Component* self = field->isStatic ? nullptr : FirstLive(*m.info);
        std::string error;
        if (!m.info->Set(self, m.name, Value(RestValue(line, 2, usage)), &error)) throw ScriptError(error);
    }

    // ---- the player's car ----

    static engine::Transform& Player() {
        engine::Transform* car = RunnerHooks::Current().Player();
        if (!car) throw ScriptError("no player car");
        return *car;
    }

    void Teleport(const Line& line) {
        Arity(line, 3, 4, "teleport X Y Z [YAW]");
        engine::Vector3 to{ParseFloat(line[1], "x"), ParseFloat(line[2], "y"), ParseFloat(line[3], "z")};
        std::optional<float> yaw;
        if (line.size() == 5) yaw = ParseFloat(line[4], "the yaw");
        Player();
        const auto& teleport = RunnerHooks::Current().teleport;
        if (!teleport) throw ScriptError("no player car");
        teleport(to, yaw);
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
            std::string value = RestValue(line, 4, usage);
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

    static const RunnerHooks& SecureStore() {
        const RunnerHooks& hooks = RunnerHooks::Current();
        if (!hooks.hasSecureStore()) throw ScriptError("the secure store is not available");
        return hooks;
    }

    void Secure(const Line& line) {
        const char* usage = "secure set int|float|string KEY VALUE";
        Arity(line, 4, kMany, usage);
        if (line[1] != "set") throw ScriptError(std::string("usage: ") + usage);
        const RunnerHooks& hooks = SecureStore();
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

    static std::vector<engine::SimulatedAdNetwork*> SimulatedNetworks() {
        std::vector<engine::SimulatedAdNetwork*> out;
        for (engine::SimulatedAdNetwork* n : {engine::Ads::SimulatedPrimary(), engine::Ads::SimulatedSecondary()})
            if (n) out.push_back(n);
        return out;
    }

    void AdsOutcome(const Line& line) {
        const char* usage = "ads rewarded finished|failed|skipped|unavailable or ads interstitial shown|unavailable";
        Arity(line, 2, 2, usage);
        auto networks = SimulatedNetworks();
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
        Value value = Evaluate(line.tokens[1].raw);
        Json j;
        j["line"] = line.number;
        j["expr"] = line.tokens[1].raw;
        j["value"] = ToJson(value);
        Emit(j);
    }

    void Expect(const Line& line) {
        const char* usage = "expect EXPR == != < <= > >= contains VALUE";
        Arity(line, 3, kMany, usage);
        auto op = ParseCompareOp(line[2]);
        if (!op || line.tokens[2].quoted) throw ScriptError("unknown comparison '" + line.tokens[2].raw + "'");
        std::string expected = RestValue(line, 3, usage);
        Value value = Evaluate(line.tokens[1].raw);
        bool ok = Compare(value, *op, expected);
        std::size_t begin = line.tokens[1].begin, end = line.tokens.back().end;
        std::string text(line.text.substr(begin, end - begin));
        Json j;
        j["line"] = line.number;
        j["expect"] = text;
        j["ok"] = ok;
        j["value"] = ToJson(value);
        Emit(j);
        if (!ok) {
            err << "script:" << line.number << ": expect failed: " << text << " (the value is "
                << engine::ToText(value) << ")\n";
            err.flush();
            if (status == ExitOk) status = ExitExpectFailed;
        }
    }

    // ---- expressions ----

    engine::GameObject* FindObject(std::string_view path) {
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        if (path.empty()) return nullptr;
        bool byPath = path.find('/') != std::string_view::npos;
        for (engine::GameObject* o : engine.AllObjects()) {
            if (o->isDestroying()) continue;
            if (byPath ? o->transform().path() == path : o->name == path) return o;
        }
        return nullptr;
    }

    Value ObjectProperty(const std::string& path, const std::string& property) {
        engine::GameObject* o = FindObject(path);
        if (property == "exists") return o != nullptr;
        static const std::set<std::string, std::less<>> known = {"active", "activeSelf", "position", "rotation",
                                                                  "yaw",    "parent",     "path"};
        if (!known.count(property)) throw ScriptError("objects have no property '" + property + "'");
        if (!o) throw ScriptError("no object '" + path + "'");
        engine::Transform& t = o->transform();
        if (property == "active") return o->activeInHierarchy();
        if (property == "activeSelf") return o->activeSelf();
        if (property == "position") return t.position();
        if (property == "rotation") return t.eulerAngles();
        if (property == "yaw") return t.eulerAngles().y;
        if (property == "parent") return t.parent() ? Value(t.parent()->path()) : Value();
        return t.path();
    }

    Value Tagged(const std::vector<std::string>& parts) {
        // tagged.TAG.N.PROPERTY, the tag itself may hold dots.
        if (parts.size() < 4) throw ScriptError("usage: tagged.TAG.N.path|position|active");
        std::string tag = JoinParts(parts, 1, parts.size() - 2);
        int index = ParseInteger(parts[parts.size() - 2], "the index", 0);
        const std::string& property = parts.back();
        if (property != "path" && property != "position" && property != "active")
            throw ScriptError("tagged objects have no property '" + property + "'");
        auto objects = engine::GameObject::FindGameObjectsWithTag(tag);
        bool found = index < int(objects.size());
        if (property == "active") return found;
        if (!found)
            throw ScriptError("only " + std::to_string(objects.size()) + " active objects are tagged '" + tag + "'");
        engine::GameObject* o = objects[std::size_t(index)];
        if (property == "path") return o->transform().path();
        return o->transform().position();
    }

    Value Count(const std::vector<std::string>& parts) {
        if (parts.size() < 3) throw ScriptError("usage: count.tag|name|class.NAME");
        std::string what = JoinParts(parts, 2, parts.size());
        const std::string& by = parts[1];
        if (by == "tag") return int(engine::GameObject::FindGameObjectsWithTag(what).size());
        if (by == "name") {
            int n = 0;
            for (engine::GameObject* o : engine.AllObjects())
                if (o->name == what && o->activeInHierarchy() && !o->isDestroying()) ++n;
            return n;
        }
        if (by == "class") {
            // A class that was never instantiated is not registered yet: none of it is in the scene.
            engine::ClassInfo* info = engine::ClassRegistry::Find(what);
            if (!info) return 0;
            std::set<const engine::GameObject*> owners;
            for (engine::Component* c : engine.ComponentsOfClass(*info)) owners.insert(&c->gameObject());
            return int(owners.size());
        }
        throw ScriptError("usage: count.tag|name|class.NAME");
    }

    Value FieldValue(const std::vector<std::string>& parts) {
        if (parts.size() != 3) throw ScriptError("usage: field.CLASS.FIELD");
        engine::ClassInfo* info = engine::ClassRegistry::Find(parts[1]);
        if (!info) throw ScriptError("no class is named '" + parts[1] + "'");
        const engine::FieldInfo* field = info->FindField(parts[2]);
        if (!field) throw ScriptError(info->name + " has no field '" + parts[2] + "'");
        engine::Component* self = field->isStatic ? nullptr : FirstLive(*info);
        return info->Get(self, parts[2]).value_or(Value());
    }

    Value PrefValue(const std::vector<std::string>& parts) {
        if (parts.size() < 3) throw ScriptError("usage: pref.int|float|string|has.KEY");
        std::string key = JoinParts(parts, 2, parts.size());
        const std::string& kind = parts[1];
        if (kind == "int") return engine::PlayerPrefs::GetInt(key, 0);
        if (kind == "float") return engine::PlayerPrefs::GetFloat(key, 0.0f);
        if (kind == "string") return engine::PlayerPrefs::GetString(key, "");
        if (kind == "has") return engine::PlayerPrefs::HasKey(key);
        throw ScriptError("usage: pref.int|float|string|has.KEY");
    }

    Value SecureValue(const std::vector<std::string>& parts) {
        if (parts.size() < 3) throw ScriptError("usage: secure.int|float|string.KEY");
        const RunnerHooks& hooks = SecureStore();
        std::string key = JoinParts(parts, 2, parts.size());
        const std::string& kind = parts[1];
        if (kind == "int") return hooks.secureGetInt(key, 0);
        if (kind == "float") return hooks.secureGetFloat(key, 0.0f);
        if (kind == "string") return hooks.secureGetString(key, "");
        throw ScriptError("usage: secure.int|float|string.KEY");
    }

    Value PlayerValue(const std::vector<std::string>& parts) {
        if (parts.size() != 2) throw ScriptError("usage: player.position|speed|yaw");
        const std::string& property = parts[1];
        if (property != "position" && property != "speed" && property != "yaw")
            throw ScriptError("usage: player.position|speed|yaw");
        engine::Transform& car = Player();
        if (property == "position") return car.position();
        if (property == "yaw") return car.eulerAngles().y;
        const auto& speed = RunnerHooks::Current().playerSpeedKmh;
        if (!speed) throw ScriptError("the game reports no speed for the player car");
        return speed();
    }

    Value AdsCount(const std::vector<std::string>& parts) {
        static const std::set<std::string, std::less<>> requests = {"banner_show", "banner_hide", "interstitial",
                                                                    "rewarded"};
        if (parts.size() != 3 || parts[1] != "count" || !requests.count(parts[2]))
            throw ScriptError("usage: ads.count.banner_show|banner_hide|interstitial|rewarded");
        int total = 0;
        for (auto* n : SimulatedNetworks()) total += n->Count(parts[2]);
        return total;
    }

    Value Evaluate(std::string_view raw) {
        std::vector<std::string> parts = SplitExpression(raw);
        const std::string& head = parts[0];
        const engine::TimeState& clock = engine.time();
        auto unknown = [&] { return ScriptError("unknown expression '" + std::string(raw) + "'"); };
        if (parts.size() == 1) {
            if (head == "time") return float(clock.time);
            if (head == "unscaled") return float(clock.unscaledTime);
            if (head == "timescale") return float(clock.timeScale);
            if (head == "frame")
                return int(std::min<uint64_t>(clock.frameCount, uint64_t(std::numeric_limits<int>::max())));
            if (head == "scene") return engine.activeScene().buildIndex;
            if (head == "money") {
                const RunnerHooks& hooks = RunnerHooks::Current();
                return hooks.hasSecureStore() ? hooks.secureGetInt("SMoney", 0) : 0;
            }
            throw unknown();
        }
        for (const std::string& part : parts)
            if (part.empty()) throw unknown();
        if (head == "scene" && parts.size() == 2 && parts[1] == "name") return engine.activeScene().name;
        if (head == "pref") return PrefValue(parts);
        if (head == "secure") return SecureValue(parts);
        if (head == "field") return FieldValue(parts);
        if (head == "object" || head == "label" || head == "sprite" || head == "slider" || head == "bar") {
            if (parts.size() < 3) throw ScriptError("usage: " + head + ".PATH.PROPERTY");
            std::string path = JoinParts(parts, 1, parts.size() - 1);
            if (head == "object") return ObjectProperty(path, parts.back());
            engine::GameObject* o = FindObject(path);
            if (!o) throw ScriptError("no object '" + path + "'");
            return ScriptUi::WidgetProperty(*o, head, parts.back());
        }
        if (head == "count") return Count(parts);
        if (head == "tagged") return Tagged(parts);
        if (head == "player") return PlayerValue(parts);
        if (head == "log" && parts.size() == 2 && parts[1] == "last")
            return logLines.empty() ? Value() : Value(logLines.back());
        if (head == "log" && parts[1] == "count" && parts.size() >= 3) {
            std::string text = JoinParts(parts, 2, parts.size());
            return int(std::count_if(logLines.begin(), logLines.end(),
                                     [&](const std::string& l) { return l.find(text) != std::string::npos; }));
        }
        if (head == "analytics" && parts[1] == "count" && parts.size() >= 3)
            return engine::Analytics::Count(JoinParts(parts, 2, parts.size()));
        if (head == "url" && parts.size() == 2 && parts[1] == "last") {
            const std::string& url = engine::Application::lastUrl();
            return url.empty() ? Value() : Value(url);
        }
        if (head == "ads") return AdsCount(parts);
        throw unknown();
    }
};

ScriptRunner::ScriptRunner(engine::Engine& engine, std::ostream& out, std::ostream& err,
                           std::vector<std::string> earlierLog)
    : impl(std::make_unique<Impl>(engine, out, err, std::move(earlierLog))) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::Run(std::string_view script) {
    int number = 0;
    std::size_t start = 0;
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        ++number;
        if (!impl->RunLine(script.substr(start, end - start), number)) break;
        if (engine::Application::quitRequested()) {
            impl->err << "script:" << number << ": the game asked to quit; the rest of the script is skipped\n";
            break;
        }
        start = end + 1;
    }
    return impl->status;
}

bool ScriptRunner::RunLine(std::string_view line, int lineNumber) { return impl->RunLine(line, lineNumber); }

engine::Value ScriptRunner::Evaluate(std::string_view expression) { return impl->Evaluate(expression); }

int ScriptRunner::status() const { return impl->status; }

}  // namespace citydrive
