/*
 * Finds the methods and fields of component classes by name and runs the functions stored for
 * them. Call and Set check that the entry exists and has an instance if it needs one, then convert
 * the incoming value, because the stored functions expect an exact kind. The class records sit in
 * one process-wide list, searched by type or by name.
 */
#include "platform/core/Registry.h"

#include <cstdlib>
#include <memory>

#include "platform/core/Component.h"

namespace engine {
namespace {
// Both lists hold the same records in creation order: `owned` keeps them alive and `all` is what
// searches and callers see.
struct RegistryState {
    std::vector<std::unique_ptr<ClassInfo>> owned;
    std::vector<ClassInfo*> all;
};
RegistryState& State() {
    static RegistryState state;
    return state;
}

// An empty optional means the argument doesn't fit. ArgKind::None accepts any argument and
// discards it.
std::optional<Value> ConvertArg(const Value& arg, ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return Value{};
        case ArgKind::Int: return ConvertTo(arg, ValueKind::Int);
        case ArgKind::Float: return ConvertTo(arg, ValueKind::Float);
        case ArgKind::Text: return ConvertTo(arg, ValueKind::Text);
    }
    return std::nullopt;
}
}  // namespace

const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
    auto it = methods.find(method);
    return it == methods.end() ? nullptr : &it->second;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    auto it = fields.find(field);
    return it == fields.end() ? nullptr : &it->second;
}

bool ClassInfo::Call(Component* self, std::string_view method, const Value& arg, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const MethodInfo* m = FindMethod(method);
    if (!m) return fail("Trying to Invoke method: " + name + "." + std::string(method) + " couldn't be called.");
    if (!m->isStatic && !self) return fail(name + "." + m->name + " needs a live instance");
    // A call with no argument gives a method that takes one its zero value.
    std::optional<Value> converted = std::holds_alternative<std::monostate>(arg) && m->arg != ArgKind::None
                                         ? ConvertArg(m->arg == ArgKind::Text ? Value(std::string()) : Value(0),
                                                      m->arg)
                                         : ConvertArg(arg, m->arg);
    if (!converted) return fail(name + "." + m->name + " can't take the argument '" + ToText(arg) + "'");
    // Routine entries are registered with an empty `call`, which would throw if invoked, so they
    // are started on the instance. They are never static, so `self` was already checked above.
    if (m->isRoutine) {
        self->StartCoroutine(method, *converted);
        return true;
    }
    m->call(self, *converted);
    return true;
}

std::optional<Value> ClassInfo::Get(Component* self, std::string_view field) const {
    const FieldInfo* f = FindField(field);
    // An unknown field and a missing instance both give an empty result, with no message to tell
    // them apart.
    if (!f || (!f->isStatic && !self)) return std::nullopt;
    return f->get(self);
}

bool ClassInfo::Set(Component* self, std::string_view field, const Value& value, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const FieldInfo* f = FindField(field);
    if (!f) return fail(name + " has no field '" + std::string(field) + "'");
    // A property registered without a setter leaves `set` empty.
    if (!f->set) return fail(name + "." + f->name + " is read-only");
    if (!f->isStatic && !self) return fail(name + "." + f->name + " needs a live instance");
    // The stored setter reads the value with std::get, which throws on another kind, so conversion
    // comes first.
    std::optional<Value> converted = ConvertTo(value, f->kind);
    if (!converted)
        return fail(name + "." + f->name + " is " + KindName(f->kind) + " and can't take '" + ToText(value) + "'");
    f->set(self, *converted);
    return true;
}

// A linear scan is enough, since Of caches the record of each class after its first use.
ClassInfo* ClassRegistry::Lookup(std::type_index type) {
    for (ClassInfo* c : State().all)
        if (c->type == type) return c;
    return nullptr;
}

// The raw pointer must be stored before the move empties `info`. The record itself stays put when
// the vectors grow, so references to it remain valid.
ClassInfo& ClassRegistry::Insert(std::unique_ptr<ClassInfo> info) {
    RegistryState& s = State();
    s.all.push_back(info.get());
    s.owned.push_back(std::move(info));
    return *s.all.back();
}

// Names are not checked for uniqueness; when two records share one, the first created is returned.
ClassInfo* ClassRegistry::Find(std::string_view name) {
    for (ClassInfo* c : State().all)
        if (c->name == name) return c;
    return nullptr;
}

const std::vector<ClassInfo*>& ClassRegistry::All() { return State().all; }

std::string ClassRegistry::ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its buffer with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Strip namespaces, but not inside template arguments.
    std::size_t angle = full.find('<');
    // Searching backwards from the first '<' turns "engine::Box<game::Item>" into
    // "Box<game::Item>"; a plain rfind would leave "Item>".
    std::size_t cut = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace engine
