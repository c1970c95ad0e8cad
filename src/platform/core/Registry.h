#pragma once
// One table per class of the methods callable by name (with no argument or one int, float or text argument) and
// the fields readable and writable by name. Delayed calls, routines by name, UI click bindings and the script
// runner all go through it.
//
// A component class describes itself with a static member, found automatically the first time the class is used:
//
//     static void Reflect(engine::ClassBuilder<BusController>& c) {
//         c.Method("ShowFine", &BusController::ShowFine);
//         c.Routine("Blink", &BusController::Blink);
//         c.Field("fineTime", &BusController::fineTime);
//     }
#include <cxxabi.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace engine {

class Component;

enum class ArgKind { None, Int, Float, Text };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool isStatic = false;
    bool isRoutine = false;
    // `self` is null for static methods. The value is already converted to `arg`.
    std::function<void(Component* self, const Value& arg)> call;
    std::function<Routine(Component* self, const Value& arg)> start;
};

struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::None;
    bool isStatic = false;
    std::function<Value(Component* self)> get;
    std::function<void(Component* self, const Value& v)> set;  // v already converted to `kind`
};

class ClassInfo {
public:
    std::string name;
    std::type_index type;
    std::function<bool(const Component*)> isInstance;

    ClassInfo(std::string name, std::type_index type) : name(std::move(name)), type(type) {}

    const MethodInfo* FindMethod(std::string_view method) const;
    const FieldInfo* FindField(std::string_view field) const;
    const std::map<std::string, MethodInfo, std::less<>>& Methods() const { return methods; }
    const std::map<std::string, FieldInfo, std::less<>>& Fields() const { return fields; }

    // Calls a method with an optional argument, converting it to the kind the method takes. Returns false and
    // fills `error` when the method is unknown or the argument does not fit.
    bool Call(Component* self, std::string_view method, const Value& arg, std::string* error = nullptr) const;
    std::optional<Value> Get(Component* self, std::string_view field) const;
    bool Set(Component* self, std::string_view field, const Value& value, std::string* error = nullptr) const;

private:
    template <class T>
    friend class ClassBuilder;
    friend class ClassRegistry;
    std::map<std::string, MethodInfo, std::less<>> methods;
    std::map<std::string, FieldInfo, std::less<>> fields;
};

class ClassRegistry {
public:
    // The class record of T, created (and T::Reflect run, with the records of its reflected bases merged in) on
    // first use.
    template <class T>
    static ClassInfo& Of();
    static ClassInfo* Find(std::string_view name);
    static const std::vector<ClassInfo*>& All();
    // "engine::Transform" -> "Transform".
    static std::string ShortTypeName(const std::type_info& type);

private:
    static ClassInfo* Lookup(std::type_index type);
    static ClassInfo& Insert(std::unique_ptr<ClassInfo> info);
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info(info) {}

    ClassBuilder& Name(std::string name);

    template <class U>
    ClassBuilder& Method(std::string name, void (U::*m)()) {
        return Add({name, ArgKind::None, false, false, [m](Component* s, const Value&) { (Self(s)->*m)(); }, {}});
    }
    template <class U>
    ClassBuilder& Method(std::string name, void (U::*m)(int)) {
        return Add({name, ArgKind::Int, false, false,
                    [m](Component* s, const Value& v) { (Self(s)->*m)(std::get<int>(v)); }, {}});
    }
    template <class U>
    ClassBuilder& Method(std::string name, void (U::*m)(float)) {
        return Add({name, ArgKind::Float, false, false,
                    [m](Component* s, const Value& v) { (Self(s)->*m)(std::get<float>(v)); }, {}});
    }
    template <class U>
    ClassBuilder& Method(std::string name, void (U::*m)(const std::string&)) {
        return Add({name, ArgKind::Text, false, false,
                    [m](Component* s, const Value& v) { (Self(s)->*m)(std::get<std::string>(v)); }, {}});
    }
    template <class U>
    ClassBuilder& Method(std::string name, void (U::*m)(std::string)) {
        return Add({name, ArgKind::Text, false, false,
                    [m](Component* s, const Value& v) { (Self(s)->*m)(std::get<std::string>(v)); }, {}});
    }
    ClassBuilder& StaticMethod(std::string name, void (*f)()) {
        return Add({name, ArgKind::None, true, false, [f](Component*, const Value&) { f(); }, {}});
    }
    ClassBuilder& StaticMethod(std::string name, void (*f)(int)) {
        return Add({name, ArgKind::Int, true, false, [f](Component*, const Value& v) { f(std::get<int>(v)); }, {}});
    }
    ClassBuilder& StaticMethod(std::string name, void (*f)(float)) {
        return Add(
            {name, ArgKind::Float, true, false, [f](Component*, const Value& v) { f(std::get<float>(v)); }, {}});
    }
    ClassBuilder& StaticMethod(std::string name, void (*f)(const std::string&)) {
        return Add({name, ArgKind::Text, true, false,
                    [f](Component*, const Value& v) { f(std::get<std::string>(v)); }, {}});
    }
    // A routine started by name (StartCoroutine("Blink")); calling it by name starts it as well.
    template <class U>
    ClassBuilder& Routine(std::string name, engine::Routine (U::*m)()) {
        return Add({name, ArgKind::None, false, true, {}, [m](Component* s, const Value&) { return (Self(s)->*m)(); }});
    }
    template <class U>
    ClassBuilder& Routine(std::string name, engine::Routine (U::*m)(int)) {
        return Add({name, ArgKind::Int, false, true, {},
                    [m](Component* s, const Value& v) { return (Self(s)->*m)(std::get<int>(v)); }});
    }
    template <class U>
    ClassBuilder& Routine(std::string name, engine::Routine (U::*m)(float)) {
        return Add({name, ArgKind::Float, false, true, {},
                    [m](Component* s, const Value& v) { return (Self(s)->*m)(std::get<float>(v)); }});
    }
    // Takes over everything a base class registered; call it first, so the class may redefine names.
    template <class Base>
        requires std::is_base_of_v<Base, T>
    ClassBuilder& Inherit() {
        const ClassInfo& base = ClassRegistry::Of<Base>();
        for (const auto& [n, m] : base.Methods()) info.methods.insert_or_assign(n, m);
        for (const auto& [n, f] : base.Fields()) info.fields.insert_or_assign(n, f);
        return *this;
    }

    template <class U, class F>
    ClassBuilder& Field(std::string name, F U::*member) {
        constexpr ValueKind kind = KindFor<F>();
        static_assert(kind != ValueKind::None, "fields by name are numbers, bools, text, vectors or colours");
        FieldInfo f{name, kind, false, [member](Component* s) -> Value { return Self(s)->*member; },
                    [member](Component* s, const Value& v) { Self(s)->*member = std::get<F>(v); }};
        info.fields.insert_or_assign(f.name, std::move(f));
        return *this;
    }
    template <class F>
    ClassBuilder& StaticField(std::string name, F* variable) {
        constexpr ValueKind kind = KindFor<F>();
        static_assert(kind != ValueKind::None, "fields by name are numbers, bools, text, vectors or colours");
        FieldInfo f{name, kind, true, [variable](Component*) -> Value { return *variable; },
                    [variable](Component*, const Value& v) { *variable = std::get<F>(v); }};
        info.fields.insert_or_assign(f.name, std::move(f));
        return *this;
    }
    // A computed field; the setter may be empty for a read-only one.
    template <class F>
    ClassBuilder& Property(std::string name, std::function<F(T&)> get, std::function<void(T&, F)> set = {}) {
        constexpr ValueKind kind = KindFor<F>();
        static_assert(kind != ValueKind::None, "fields by name are numbers, bools, text, vectors or colours");
        FieldInfo f{name, kind, false, [get](Component* s) -> Value { return get(*Self(s)); }, {}};
        if (set) f.set = [set](Component* s, const Value& v) { set(*Self(s), std::get<F>(v)); };
        info.fields.insert_or_assign(f.name, std::move(f));
        return *this;
    }
    // A computed class-wide field (no instance needed); the setter may be empty for a read-only one.
    template <class F>
    ClassBuilder& StaticProperty(std::string name, std::function<F()> get, std::function<void(F)> set = {}) {
        constexpr ValueKind kind = KindFor<F>();
        static_assert(kind != ValueKind::None, "fields by name are numbers, bools, text, vectors or colours");
        FieldInfo f{name, kind, true, [get](Component*) -> Value { return get(); }, {}};
        if (set) f.set = [set](Component*, const Value& v) { set(std::get<F>(v)); };
        info.fields.insert_or_assign(f.name, std::move(f));
        return *this;
    }

private:
    static T* Self(Component* c) { return static_cast<T*>(c); }
    ClassBuilder& Add(MethodInfo m) {
        info.methods.insert_or_assign(m.name, std::move(m));
        return *this;
    }
    ClassInfo& info;
};


template <class T>
concept Reflectable = requires(ClassBuilder<T>& b) { T::Reflect(b); };

template <class T>
ClassBuilder<T>& ClassBuilder<T>::Name(std::string name) {
    info.name = std::move(name);
    return *this;
}

template <class T>
ClassInfo& ClassRegistry::Of() {
    static ClassInfo* cached = nullptr;  // one per class: lookups on every AddComponent stay cheap
    if (cached) return *cached;
    if (ClassInfo* found = Lookup(typeid(T))) return *(cached = found);
    auto fresh = std::make_unique<ClassInfo>(ShortTypeName(typeid(T)), typeid(T));
    fresh->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    ClassInfo& info = Insert(std::move(fresh));
    cached = &info;
    if constexpr (Reflectable<T>) {
        ClassBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return info;
}

}  // namespace engine
