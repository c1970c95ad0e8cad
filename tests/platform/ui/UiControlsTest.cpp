/*
 * Drives buttons, sliders, progress bars, toggles and a colour picker through fed pointer input,
 * direct calls and reflection, and checks the values, events and colours that follow. Widgets are
 * built under the fixture's canvas with Make, where one unit is one pixel, so pointer positions
 * can be read straight off the rects. The pointer helpers each run their own input frames, so
 * effects can be checked on the next line. Listeners append to local vectors or counters, which
 * makes the order of the steps in a test part of what it asserts.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

using UiButton = UiTest;
using UiSlider = UiTest;
using UiProgressBar = UiTest;
using UiToggle = UiTest;
using UiColorPicker = UiTest;
using UiReflection = UiTest;

// NaN compares false with everything, so it can slip through an ordinary min/max clamp. The tables
// below expect it to come out as 0, the low end of the range.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Records each call with its argument as text, in order of arrival, so one vector comparison
// checks which methods ran, with what, and in what sequence.
struct Shop : Component {
    std::vector<std::string> calls;
    void BuyFood(int count) { calls.push_back("BuyFood " + std::to_string(count)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void Close() { calls.push_back("Close"); }
    static void Reflect(ClassBuilder<Shop>& c) {
        // Bindings look methods up by these registered names. "Sell" is left out, and the first
        // test relies on that for its unknown-method case.
        c.Method("BuyFood", &Shop::BuyFood).Method("Say", &Shop::Say).Method("Close", &Shop::Close);
    }
};

TEST_F(UiButton, BindingsCallMethodsByNameAndBrokenOnesOnlyLog) {
    auto* shop = GameObject::Create("Shop")->AddComponent<Shop>();
    auto* gone = GameObject::Create("Gone")->AddComponent<Shop>();
    auto* button = Make<Button>("Buy", {0, 0, 100, 100});
    button->onClick.AddBinding(shop, "BuyFood", 3);
    button->onClick.AddBinding(gone, "Close");
    button->onClick.AddBinding(shop, "Sell");
    button->onClick.AddBinding(shop, "Say", std::string("thanks"));
    // The argument is text although BuyFood takes an int; the expected "BuyFood 2" shows that it
    // is converted on the way.
    button->onClick.AddBinding(shop, "BuyFood", std::string("2"));
    int heard = 0;
    const int id = button->AddListener([&] { ++heard; });
    Destroy(&gone->gameObject());
    // A zero-length frame runs between the destroy and the tap, so the "Close" binding finds its
    // target already gone.
    engine.Frame(0);

    // The capture starts after the setup, so the counts below cover what the tap logs.
    LogCapture log;
    Tap({50, 50});
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"BuyFood 3", "Say thanks", "BuyFood 2"}));
    EXPECT_EQ(heard, 1);
    // One error is for the destroyed target and one for the unknown "Sell". The bindings after
    // them still ran, so a broken one does not stop the list.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(log.Count("'Close' was destroyed"), 1);
    EXPECT_EQ(log.Count("Sell"), 1);

    // Removing code listeners keeps the bindings; a click by name does what a tap does.
    EXPECT_TRUE(button->RemoveListener(id));
    EXPECT_FALSE(button->RemoveListener(id));
    EXPECT_TRUE(button->classInfo().Call(button, "Click", {}));
    // The three working bindings run a second time, 3 + 3 = 6, while heard stays at 1 because its
    // listener is gone.
    EXPECT_EQ(shop->calls.size(), 6u);
    EXPECT_EQ(heard, 1);

    button->SetInteractable(false);
    Tap({50, 50});
    // Interactability blocks a click made from code as well as one made by a pointer.
    button->Click();
    EXPECT_EQ(shop->calls.size(), 6u);
}

TEST_F(UiButton, HeldStateAndColoursFollowPressesAndInteractability) {
    auto* brake = Make<Button>("Brake", {0, 0, 100, 100});
    // The group sits on the canvas object itself, so it governs the button from above without
    // being its direct parent.
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    int releases = 0;
    brake->onRelease.AddListener([&] { ++releases; });
    EXPECT_EQ(brake->color, brake->normalColor);

    Down(1, {50, 50});
    // Two frames without new input: a held press has to last without fresh pointer events.
    Frame();
    Frame();
    EXPECT_TRUE(brake->pressed());
    EXPECT_EQ(brake->color, brake->pressedColor);

    // Locking the screen while the pedal is held lets go of it at once.
    group->SetInteractable(false);
    // No frame runs after the group changes, so the release and the new colour must come from
    // inside SetInteractable.
    EXPECT_FALSE(brake->pressed());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(brake->color, brake->disabledColor);
    // The finger lifts after the button has already let go, and that must not raise a second
    // release.
    Up(1);
    EXPECT_EQ(releases, 1);

    group->SetInteractable(true);
    EXPECT_EQ(brake->color, brake->normalColor);
    brake->SetInteractable(false);
    EXPECT_EQ(brake->color, brake->disabledColor);
    Down(1, {50, 50});
    EXPECT_FALSE(brake->pressed());
    EXPECT_EQ(ui.PressedBy(1), brake) << "a disabled button still takes the press, so nothing below gets it";
}

TEST_F(UiSlider, ValuesClampAndSnap) {
    struct Case {
        float min, max;
        int steps;
        bool whole;
        float in, out;
    };
    // With steps, the range is cut into equal parts and the nearest mark wins: 0..10 in 4 steps
    // gives marks 2.5 apart, so 3.4 (1.36 parts) goes to 2.5 and 3.8 (1.52 parts) to 5. A reversed
    // range works too: 10..0 in 2 steps has marks 10, 5 and 0, and 7 is nearest to 5.
    const Case cases[] = {
        {0, 1, 0, false, 0.37f, 0.37f}, {0, 1, 0, false, -2, 0},     {0, 1, 0, false, 5, 1},
        {0, 1, 0, false, NaN, 0},       {0, 10, 4, false, 3.4f, 2.5f}, {0, 10, 4, false, 3.8f, 5},
        {0, 10, 0, true, 3.6f, 4},      {0.5f, 2.5f, 0, true, 0.6f, 1}, {10, 0, 2, false, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " steps " << c.steps << " whole " << c.whole
                                          << " in " << c.in);
        auto* s = Make<Slider>("S", {0, 0, 200, 20});
        s->SetMaxValue(c.max);
        s->SetMinValue(c.min);
        s->SetSteps(c.steps);
        s->SetWholeNumbers(c.whole);
        // The value goes in last, so the final range, steps and rounding all apply to it.
        s->SetValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.out);
    }
}

TEST_F(UiSlider, CodeAndDragsBothNotifyOnlyRealChanges) {
    // The track joins the centres of the first and last pixel columns, which is why a width of 201
    // gives a length of exactly 200.
    auto* s = Make<Slider>("Volume", {100, 100, 201, 20});  // the track runs 100.5..300.5
    auto* fill = Make<Sprite>("Fill", {0, 0, 201, 20}, 0, s);
    s->SetFill(fill);
    s->SetMaxValue(10);
    s->SetSteps(4);
    std::vector<float> heard;
    // Attached after the range and steps are set, so heard starts empty.
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    s->SetValue(3.4f);  // snaps to 2.5
    s->SetValue(3.0f);  // snaps to 2.5 again: no change
    // 9 snaps to 10. The fill follows even though listeners are not told, so the list below has no
    // entry for it.
    s->SetValueWithoutNotify(9);
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);

    // The press alone moves the value, from 10 to 5, before any drag.
    Down(1, s->ScreenPointForValue(5));
    Move(1, {170, 110});  // 0.3475 of the track: snaps to 2.5
    // The slider keeps the pointer it was pressed by, so positions outside its rect still count
    // and clamp to the ends.
    Move(1, {900, 500});  // dragged past the end, off the slider
    Move(1, {-50, 110});
    Up(1);
    Tap({300.6f, 110});  // the last pixel column reaches the end
    // In order: 2.5 from code, 5 from the press, 2.5, 10 and 0 from the drags, then 10 from the
    // tap.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 5, 2.5f, 10, 0, 10}));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);

    s->SetInteractable(false);
    // This point would give 2.5 on an interactable slider. Only pointer input is blocked: the
    // SetMaxValue below still changes the value.
    Tap({150.5f, 110});
    EXPECT_FLOAT_EQ(s->value(), 10);
    s->SetMaxValue(5);  // shrinking the range moves the value, which is a change like any other
    EXPECT_FLOAT_EQ(heard.back(), 5);
}

TEST_F(UiSlider, EachDirectionMapsItsOwnEnd) {
    struct Case {
        SliderDirection direction;
        bool lowSideIsMin;  // does the left (or bottom) half hold the low values?
        bool horizontal;
    };
    const Case cases[] = {
        {SliderDirection::LeftToRight, true, true},
        {SliderDirection::RightToLeft, false, true},
        {SliderDirection::BottomToTop, true, false},
        {SliderDirection::TopToBottom, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        auto* s = Make<Slider>("S", {100, 100, 300, 300});
        s->direction = c.direction;
        // A quarter is off centre on purpose: the side of 250 it falls on tells which end holds
        // the minimum. It lies near x = 175 for LeftToRight and near 325 for RightToLeft.
        const Vector2 p = s->ScreenPointForValue(0.25f);
        const float along = c.horizontal ? p.x : p.y;
        EXPECT_EQ(along < 250, c.lowSideIsMin);
        EXPECT_FLOAT_EQ(c.horizontal ? p.y : p.x, 250) << "on the centre line";
        Tap(p);
        // Tapping the point computed for a value must give that value back, so the two mappings
        // have to be exact inverses, up to float error.
        EXPECT_NEAR(s->value(), 0.25f, 1e-5f);
        // The next case puts its slider on the same rect, so this one is taken out of the way
        // first.
        s->gameObject().SetActive(false);
    }
}

TEST_F(UiProgressBar, ValueClampsAndDrivesItsFill) {
    auto* bar = Make<ProgressBar>("Karma", {0, 0, 300, 20});
    auto* fill = Make<Sprite>("Fill", {0, 0, 300, 20}, 0, bar);
    bar->SetValue(0.4f);
    bar->SetFill(fill);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.4f) << "a fill set later takes the current value";
    int changes = 0;
    bar->onValueChanged.AddListener([&](float) { ++changes; });

    struct Case {
        float in, out;
        // The running total after this case, not what the case adds by itself.
        int changes;
    };
    // The cases share one bar, so their order matters: 1.5 clamps to 1, which the bar already
    // holds after 2, and the total stays at 3.
    for (const Case& c : {Case{-0.5f, 0, 1}, Case{0.3f, 0.3f, 2}, Case{2, 1, 3}, Case{1.5f, 1, 3}, Case{NaN, 0, 4}}) {
        SCOPED_TRACE(c.in);
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->value(), c.out);
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.out);
        EXPECT_EQ(changes, c.changes);
    }
    // The sprite clamps its own fill amount, even when it is set without going through the bar.
    fill->SetFillAmount(7);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
}

TEST_F(UiToggle, GroupKeepsAtMostOneOn) {
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<std::string> heard;
    std::vector<Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        auto* toggle = Make<Toggle>(std::string(1, char('A' + i)), {i * 100.0f, 0, 100, 100});
        toggle->SetGroup(group);
        toggle->onValueChanged.AddListener(
            [&heard, toggle](bool on) { heard.push_back(toggle->name() + (on ? "+" : "-")); });
        t.push_back(toggle);
    }
    auto centre = [](Toggle* toggle) { return toggle->ScreenRect().center(); };

    Tap(centre(t[0]));
    Tap(centre(t[1]));
    Tap(centre(t[1]));   // the choice cannot be emptied by clicking it
    t[1]->SetIsOn(false);  // nor from code
    t[2]->SetIsOnWithoutNotify(true);
    // The old choice reports "A-" before the new one reports "B+". There is no "B-":
    // SetIsOnWithoutNotify on C also turns B off silently.
    EXPECT_EQ(heard, (std::vector<std::string>{"A+", "A-", "B+"}));
    EXPECT_EQ(group->ActiveToggle(), t[2]);
    EXPECT_FALSE(t[1]->isOn());

    group->allowSwitchOff = true;
    Tap(centre(t[2]));
    EXPECT_FALSE(group->AnyTogglesOn());

    // A toggle that joins while on takes over from the one that was on.
    t[0]->SetIsOn(true);
    auto* late = Make<Toggle>("Late", {0, 200, 100, 100});
    late->SetIsOn(true);
    late->SetGroup(group);
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_EQ(group->ActiveToggle(), late);
}

TEST_F(UiColorPicker, PointerPicksHueAndBrightnessAndCodeNotifiesToo) {
    auto* picker = Make<ColorPicker>("Paint", {0, 0, 361, 101});  // track 0.5..360.5 by 0.5..100.5
    std::vector<Color> heard;
    picker->onColorChanged.AddListener([&](Color c) { heard.push_back(c); });
    // The listener is already attached, so the count of 2 below also shows that changing alpha
    // raises no colour event. Later picks keep this alpha.
    picker->SetAlpha(0.8f);

    // (120.5 - 0.5) / 360 = 1/3 is green, and (100.5 - 0.5) / 100 = 1 is full brightness.
    Down(1, {120.5f, 100.5f});  // hue 1/3, full brightness
    Move(1, {240.5f, 50.5f});   // hue 2/3, half brightness
    Up(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], Color(0, 1, 0, 0.8f));
    EXPECT_EQ(heard[1], Color(0, 0, 0.5f, 0.8f));

    picker->SetColor(Color::red());
    picker->SetColor(Color::red());
    // Setting red twice adds one event, since the second call changes nothing.
    EXPECT_EQ(heard.size(), 3u);
    // The text form of a colour is converted to the Color that SetColor takes.
    EXPECT_TRUE(picker->classInfo().Call(picker, "SetColor", std::string("#00FFFF")));
    EXPECT_EQ(picker->color, Color::cyan());
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(picker->ColorAt(picker->ScreenPointForColor(Color(1, 0, 1, 1))), Color(1, 0, 1, 1));
}

TEST_F(UiReflection, ScriptsSetStateByNameWithTheSameEffectsAsCode) {
    // Empty rects will do, because no pointer is used in this test.
    auto* label = Make<Label>("Money", {});
    auto* slider = Make<Slider>("Volume", {});
    auto* toggle = Make<Toggle>("Music", {});
    auto* button = Make<Button>("Play", {});
    auto* bar = Make<ProgressBar>("Karma", {});
    auto* sprite = Make<Sprite>("Fuel", {});
    int sliderEvents = 0, toggleEvents = 0;
    slider->onValueChanged.AddListener([&](float) { ++sliderEvents; });
    toggle->onValueChanged.AddListener([&](bool) { ++toggleEvents; });

    struct Case {
        Component* target;
        const char* member;
        Value value;
        bool method;
    };
    // Rows run in order on shared widgets, so the later row for a widget decides its final state.
    // The bar gets an int for a float property, and the out-of-range 3 and -1 must clamp to 1 and
    // 0 as they do from code.
    const Case cases[] = {
        {label, "text", std::string("$ 1 200"), false}, {label, "SetText", std::string("Привет"), true},
        {slider, "value", 0.25f, false},                 {slider, "SetValue", 0.75f, true},
        {toggle, "isOn", true, false},                   {toggle, "SetIsOn", false, true},
        {button, "interactable", false, false},          {bar, "value", 3, false},
        {sprite, "fillAmount", -1.0f, false},            {sprite, "alpha", 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        std::string error;
        const ClassInfo& info = c.target->classInfo();
        EXPECT_TRUE(c.method ? info.Call(c.target, c.member, c.value, &error)
                             : info.Set(c.target, c.member, c.value, &error))
            << error;
    }
    EXPECT_EQ(label->text(), "Привет");
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // One event from the property and one from the method: setting by name goes through the same
    // notifying path.
    EXPECT_EQ(sliderEvents, 2);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggleEvents, 2);
    EXPECT_EQ(button->color, button->disabledColor);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.5f);
}

}  // namespace
}  // namespace uitest
