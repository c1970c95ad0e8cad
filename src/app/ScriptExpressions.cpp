/*
 * Answers the dotted expressions of a script with a value read from the running game. Evaluate
 * splits the text and looks at the first part: one-word expressions are answered on the spot,
 * longer ones mostly go to the method for that family, which receives all the parts, head
 * included. Names that may hold dots themselves, such as keys, tags and paths, are put together
 * again from the parts between the fixed ones. A malformed expression ends in a ScriptError, while
 * some things that are merely absent give false, 0 or an empty Value, so a script can ask about
 * them.
 */
#include "app/ScriptExpressions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "app/RunnerHooks.h"
#include "app/ScriptLookups.h"
#include "app/ScriptSyntax.h"
#include "app/ScriptUi.h"
#include "app/ScriptValue.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace citydrive::script {

using engine::Value;

Expressions::Expressions(engine::Engine& e, const std::vector<std::string>& log) : engine(e), logLines(log) {}

// A slash inside the text selects comparison with the full transform path; without one only the
// name is compared. The leading slash goes first, so "/Car" means the name "Car" at any depth, not
// just at the root. Inactive objects are found too, and among several matches the first in
// AllObjects order wins. Null for an empty path or no match.
engine::GameObject* Expressions::FindObject(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    bool byPath = path.find('/') != std::string_view::npos;
    for (engine::GameObject* o : engine.AllObjects()) {
        if (o->isDestroying()) continue;
        if (byPath ? o->transform().path() == path : o->name == path) return o;
    }
    return nullptr;
}

Value Expressions::ObjectProperty(const std::string& path, const std::string& property) {
    engine::GameObject* o = FindObject(path);
    // Answered before the null check below, so a missing object gives false here and an error for
    // the other properties.
    if (property == "exists") return o != nullptr;
    // Keep this set in step with the branches below: a name listed here without a branch of its
    // own would fall through to the last line and return the path. Checking it before the object
    // means a misspelt property is reported as such even when the object is missing too.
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
    // A root object has no parent and gives an empty Value.
    if (property == "parent") return t.parent() ? Value(t.parent()->path()) : Value();
    return t.path();
}

Value Expressions::Tagged(const std::vector<std::string>& parts) {
    // tagged.TAG.N.PROPERTY, the tag itself may hold dots.
    if (parts.size() < 4) throw ScriptError("usage: tagged.TAG.N.path|position|active");
    // The last two parts are the index and the property, the rest is the tag: tagged.a.b.0.path
    // has five parts, so parts 1 and 2 make "a.b" and part 3 is the index.
    std::string tag = JoinParts(parts, 1, parts.size() - 2);
    int index = ParseInteger(parts[parts.size() - 2], "the index", 0);
    const std::string& property = parts.back();
    if (property != "path" && property != "position" && property != "active")
        throw ScriptError("tagged objects have no property '" + property + "'");
    auto objects = engine::GameObject::FindGameObjectsWithTag(tag);
    bool found = index < int(objects.size());
    // An index past the end is an answer for "active", false, but an error for the other two
    // properties.
    if (property == "active") return found;
    if (!found)
        throw ScriptError("only " + std::to_string(objects.size()) + " active objects are tagged '" + tag + "'");
    engine::GameObject* o = objects[std::size_t(index)];
    if (property == "path") return o->transform().path();
    return o->transform().position();
}

Value Expressions::Count(const std::vector<std::string>& parts) {
    if (parts.size() < 3) throw ScriptError("usage: count.tag|name|class.NAME");
    std::string what = JoinParts(parts, 2, parts.size());
    const std::string& by = parts[1];
    if (by == "tag") return int(engine::GameObject::FindGameObjectsWithTag(what).size());
    // An exact match on the name with no path handling, and active objects only, so an inactive
    // object counts 0 here although object.NAME.exists is true.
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
        // Counts objects, not components: two components of the class on one object add one.
        std::set<const engine::GameObject*> owners;
        for (engine::Component* c : engine.ComponentsOfClass(*info)) owners.insert(&c->gameObject());
        return int(owners.size());
    }
    throw ScriptError("usage: count.tag|name|class.NAME");
}

Value Expressions::FieldValue(const std::vector<std::string>& parts) {
    // Exactly three parts, so unlike keys and tags neither the class nor the field may hold a dot.
    if (parts.size() != 3) throw ScriptError("usage: field.CLASS.FIELD");
    engine::ClassInfo& info = FindClass(parts[1]);
    const engine::FieldInfo* field = info.FindField(parts[2]);
    if (!field) throw ScriptError(info.name + " has no field '" + parts[2] + "'");
    // A static field is read without an instance, so none is looked up for it.
    engine::Component* self = field->isStatic ? nullptr : FirstLive(engine, info);
    return info.Get(self, parts[2]).value_or(Value());
}

// A key that was never set reads as 0 or an empty string, the same as one stored with that value;
// pref.has tells them apart.
Value Expressions::PrefValue(const std::vector<std::string>& parts) {
    if (parts.size() < 3) throw ScriptError("usage: pref.int|float|string|has.KEY");
    std::string key = JoinParts(parts, 2, parts.size());
    const std::string& kind = parts[1];
    if (kind == "int") return engine::PlayerPrefs::GetInt(key, 0);
    if (kind == "float") return engine::PlayerPrefs::GetFloat(key, 0.0f);
    if (kind == "string") return engine::PlayerPrefs::GetString(key, "");
    if (kind == "has") return engine::PlayerPrefs::HasKey(key);
    throw ScriptError("usage: pref.int|float|string|has.KEY");
}

Value Expressions::SecureValue(const std::vector<std::string>& parts) {
    if (parts.size() < 3) throw ScriptError("usage: secure.int|float|string.KEY");
    const RunnerHooks& hooks = SecureStore();
    std::string key = JoinParts(parts, 2, parts.size());
    const std::string& kind = parts[1];
    if (kind == "int") return hooks.secureGetInt(key, 0);
    if (kind == "float") return hooks.secureGetFloat(key, 0.0f);
    if (kind == "string") return hooks.secureGetString(key, "");
    throw ScriptError("usage: secure.int|float|string.KEY");
}

Value Expressions::PlayerValue(const std::vector<std::string>& parts) {
    constexpr const char* usage = "usage: player.position[.x|.y|.z]|speed|yaw";
    // Only position takes a third part, so player.speed.x is refused.
    if (parts.size() != 2 && !(parts.size() == 3 && parts[1] == "position")) throw ScriptError(usage);
    const std::string& property = parts[1];
    if (property != "position" && property != "speed" && property != "yaw") throw ScriptError(usage);
    // Fetched after the property check, so a wrong property name gets the usage text whether or
    // not there is a car.
    engine::Transform& car = Player();
    if (property == "position") {
        const engine::Vector3 at = car.position();
        if (parts.size() == 2) return at;
        // One coordinate, for a bound: vectors compare only as a whole.
        if (parts[2] == "x") return at.x;
        if (parts[2] == "y") return at.y;
        if (parts[2] == "z") return at.z;
        throw ScriptError(usage);
    }
    if (property == "yaw") return car.eulerAngles().y;
    const auto& speed = RunnerHooks::Current().playerSpeedKmh;
    // Speed is a hook separate from the car's, so it may be unset while the car exists; calling an
    // empty std::function would throw std::bad_function_call instead of a ScriptError.
    if (!speed) throw ScriptError("the game reports no speed for the player car");
    return speed();
}

Value Expressions::AdsCount(const std::vector<std::string>& parts) {
    static const std::set<std::string, std::less<>> requests = {"banner_show", "banner_hide", "interstitial",
                                                                "rewarded"};
    if (parts.size() != 3 || parts[1] != "count" || !requests.count(parts[2]))
        throw ScriptError("usage: ads.count.banner_show|banner_hide|interstitial|rewarded");
    // The sum over the simulated networks: 2 requests on one and 1 on another give 3.
    int total = 0;
    for (auto* n : SimulatedNetworks()) total += n->Count(parts[2]);
    return total;
}

// The head is read unchecked, which relies on SplitExpression returning at least one part.
Value Expressions::Evaluate(std::string_view raw) {
    std::vector<std::string> parts = SplitExpression(raw);
    const std::string& head = parts[0];
    const engine::TimeState& clock = engine.time();
    auto unknown = [&] { return ScriptError("unknown expression '" + std::string(raw) + "'"); };
    if (parts.size() == 1) {
        if (head == "time") return float(clock.time);
        if (head == "unscaled") return float(clock.unscaledTime);
        if (head == "timescale") return float(clock.timeScale);
        // The 64-bit frame count is capped at the largest int, so it stays there instead of
        // wrapping to a negative number.
        if (head == "frame")
            return int(std::min<uint64_t>(clock.frameCount, uint64_t(std::numeric_limits<int>::max())));
        if (head == "scene") return engine.activeScene().buildIndex;
        // Reads 0 rather than failing while any of the six secure store hooks is unset.
        if (head == "money") {
            const RunnerHooks& hooks = RunnerHooks::Current();
            return hooks.hasSecureStore() ? hooks.secureGetInt("SMoney", 0) : 0;
        }
        throw unknown();
    }
    // At least two parts are left from here on, which is why the tests below may read parts[1]
    // before they check the size.
    for (const std::string& part : parts)
        if (part.empty()) throw unknown();
    if (head == "scene" && parts.size() == 2 && parts[1] == "name") return engine.activeScene().name;
    if (head == "pref") return PrefValue(parts);
    if (head == "secure") return SecureValue(parts);
    if (head == "field") return FieldValue(parts);
    if (head == "object" || head == "label" || head == "sprite" || head == "slider" || head == "bar") {
        if (parts.size() < 3) throw ScriptError("usage: " + head + ".PATH.PROPERTY");
        // The last part is the property and the path may hold dots: object.Car.001.yaw asks for
        // the yaw of "Car.001".
        std::string path = JoinParts(parts, 1, parts.size() - 1);
        // Passed on before the lookup, because "exists" must be able to answer for an object that
        // is not there.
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
    // Counts lines that contain the text, case-sensitively; a line holding it twice counts once.
    // Dots in the text survive: log.count.v1.2 searches for "v1.2".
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
    // Also reached by a known head with an unsupported second part, such as scene.index.
    throw unknown();
}

}  // namespace citydrive::script
