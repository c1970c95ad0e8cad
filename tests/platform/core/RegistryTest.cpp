/*
 * Exercises reflection by name: two components publish methods, fields and a computed property
 * through a static Reflect, and the tests call, read and write them through ClassInfo with Value
 * arguments. Base registers its own members and Dashboard takes them in with Inherit, so a lookup
 * on Dashboard reaches both. Refused conversions must report an error and leave the target as it
 * was. Dashboard::created is static, so unlike the instance fields it carries its value from one
 * test to the next.
 */
#include "EngineFixture.h"

namespace enginetest {
namespace {

using Registry = EngineTest;

struct Base : Component {
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(ClassBuilder<Base>& c) {
        c.Method("Hit", &Base::Hit);
        c.Field("hits", &Base::hits);
    }
};

struct Dashboard : Base {
    int gear = 0;
    float speed = 0;
    double odometer = 0;
    bool lights = false;
    std::string label;
    Vector3 offset;
    Color tint = Color::white();
    // lastText and lastFloat are left out of Reflect: they record what Say and Throttle received,
    // so the tests read them directly.
    std::string lastText;
    float lastFloat = 0;
    static inline int created = 0;
    void SetGear(int g) { gear = g; }
    void Throttle(float f) { lastFloat = f; }
    void Say(const std::string& t) { lastText = t; }
    static void Reset(int value) { created = value; }
    static void Reflect(ClassBuilder<Dashboard>& c) {
        // Hit and hits reach Dashboard's ClassInfo through this call; the first test looks both up
        // there.
        c.Inherit<Base>();
        // The property at the end of the chain has a getter only, so a later Set on "doubleGear"
        // must fail.
        c.Method("SetGear", &Dashboard::SetGear)
            .Method("Throttle", &Dashboard::Throttle)
            .Method("Say", &Dashboard::Say)
            .StaticMethod("Reset", &Dashboard::Reset)
            .Field("gear", &Dashboard::gear)
            .Field("speed", &Dashboard::speed)
            .Field("odometer", &Dashboard::odometer)
            .Field("lights", &Dashboard::lights)
            .Field("label", &Dashboard::label)
            .Field("offset", &Dashboard::offset)
            .Field("tint", &Dashboard::tint)
            .StaticField("created", &Dashboard::created)
            .Property<int>("doubleGear", [](Dashboard& d) { return d.gear * 2; });
    }
};

TEST_F(Registry, ClassesAreFoundByTheirShortNameWithInheritedMembers) {
    auto* d = GameObject::Create("D")->AddComponent<Dashboard>();
    ClassInfo* info = ClassRegistry::Find("Dashboard");
    ASSERT_NE(info, nullptr);
    // Compares addresses: the lookup by name and the component itself must yield one shared
    // ClassInfo.
    EXPECT_EQ(&d->classInfo(), info);
    EXPECT_TRUE(info->Call(d, "Hit", {}));
    EXPECT_EQ(d->hits, 1);
    EXPECT_EQ(std::get<int>(*info->Get(d, "hits")), 1);
    EXPECT_EQ(ClassRegistry::ShortTypeName(typeid(engine::Transform)), "Transform");
}

TEST_F(Registry, ArgumentsAreConvertedToWhatTheMethodTakes) {
    auto* d = GameObject::Create("D")->AddComponent<Dashboard>();
    const ClassInfo& info = d->classInfo();
    struct Case {
        const char* method;
        Value arg;
        bool ok;
    };
    // Order matters: gear becomes 3, then 2, and the later SetGear rows are all refused. 2.0f
    // passes because it is whole, while 2.5f would lose its fraction. 3e9 exceeds the largest int,
    // 2147483647, and 1e300 exceeds the largest float, about 3.4e38.
    for (const Case& c : {Case{"SetGear", Value(std::string("3")), true}, Case{"SetGear", Value(2.0f), true},
                          Case{"SetGear", Value(2.5f), false}, Case{"SetGear", Value(std::string("x")), false},
                          Case{"Throttle", Value(std::string("0.75")), true}, Case{"Say", Value(12), true},
                          Case{"Missing", Value(), false},
                          // Numbers the parameter cannot hold are refused, never converted (that is undefined).
                          Case{"SetGear", Value(3e9), false}, Case{"SetGear", Value(std::string("-1e300")), false},
                          Case{"SetGear", Value(std::string("nan")), false}, Case{"Throttle", Value(1e300), false},
                          Case{"Throttle", Value(std::string("inf")), false},
                          Case{"Throttle", Value(std::string("nan")), false}}) {
        std::string error;
        EXPECT_EQ(info.Call(d, c.method, c.arg, &error), c.ok) << c.method << " " << ToText(c.arg);
        // An error text must appear exactly when the call is refused; the string is new for each
        // row, so no earlier message lingers.
        EXPECT_EQ(error.empty(), c.ok);
    }
    // Still 2 from the second row, which shows that no refused call changed it.
    EXPECT_EQ(d->gear, 2);
    EXPECT_FLOAT_EQ(d->lastFloat, 0.75f);
    EXPECT_EQ(d->lastText, "12");
    // A static method needs no instance, so null is accepted here.
    EXPECT_TRUE(info.Call(nullptr, "Reset", Value(7)));
    EXPECT_EQ(Dashboard::created, 7);
}

TEST_F(Registry, FieldsOfEveryKindReadAndWriteByName) {
    auto* d = GameObject::Create("D")->AddComponent<Dashboard>();
    const ClassInfo& info = d->classInfo();
    struct Case {
        const char* field;
        Value in;
        const char* text;
    };
    // The tint row has no text to compare; its alpha is checked after the loop, where 0x80 gives
    // 128 / 255, about 0.502.
    for (const Case& c : {Case{"gear", Value(std::string("4")), "4"}, Case{"speed", Value(std::string("12.5")), "12.5"},
                          Case{"odometer", Value(3), "3"}, Case{"lights", Value(std::string("true")), "true"},
                          Case{"label", Value(std::string("Привет")), "Привет"},
                          Case{"offset", Value(std::string("[1, -2, 0.5]")), "[1, -2, 0.5]"},
                          Case{"tint", Value(std::string("#FF000080")), nullptr},
                          Case{"created", Value(9), "9"}}) {
        std::string error;
        ASSERT_TRUE(info.Set(d, c.field, c.in, &error)) << c.field << ": " << error;
        if (c.text) {
            EXPECT_EQ(ToText(*info.Get(d, c.field)), c.text) << c.field;
        }
    }
    EXPECT_NEAR(d->tint.a, 128 / 255.0f, 1e-3);
    // The gear row above stored 4, and the getter doubles it on each read.
    EXPECT_EQ(ToText(*info.Get(d, "doubleGear")), "8");
    std::string error;
    EXPECT_FALSE(info.Set(d, "doubleGear", Value(1), &error));
    EXPECT_FALSE(info.Set(d, "gear", Value(std::string("fast")), &error));
    EXPECT_FALSE(info.Set(d, "nothing", Value(1), &error));
    EXPECT_FALSE(info.Set(d, "offset", Value(std::string("[1, nan, 0]")), &error));
    // 1e39 would fit a double, so it is the float type of the field that rules it out.
    EXPECT_FALSE(info.Set(d, "speed", Value(std::string("1e39")), &error));
    EXPECT_FALSE(info.Set(d, "odometer", Value(std::string("inf")), &error));
    // The nan sat in the middle component, so offset.y shows whether a partly parsed vector was
    // stored.
    EXPECT_TRUE(std::isfinite(d->speed) && std::isfinite(d->odometer) && std::isfinite(d->offset.y));
}

}  // namespace
}  // namespace enginetest
