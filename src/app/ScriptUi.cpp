/*
 * Works the game's widgets as a player would, through pointer input and engine frames instead of
 * calling their handlers. Each command finds a visible widget by name, path or bound method, and
 * the pressing ones then check that the shared UI pointer is free and that the press point really
 * reaches the widget. Hold leaves that pointer down across script lines until Release lifts it,
 * which is why Click, Hold and Slide refuse to start in between. WidgetProperty stands apart and
 * only reads values for expressions.
 */
#include "app/ScriptUi.h"

#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"
#include "platform/input/Input.h"
#include "platform/text/Format.h"
#include "platform/ui/Ui.h"

namespace citydrive {
namespace {

using namespace engine;

std::string PathOf(const Component& c) { return c.transform().path(); }

std::string PointText(Vector2 p) { return "(" + ToInvariant(p.x) + ", " + ToInvariant(p.y) + ")"; }

// One leading slash is dropped before comparing, so "/Canvas/Play" and "Canvas/Play" name the same
// object.
bool NamedBy(const Component& c, std::string_view target) {
    if (!target.empty() && target.front() == '/') target.remove_prefix(1);
    return c.name() == target || PathOf(c) == target;
}

// A button matches by its object's name or path, or by the method a click binding calls; with an argument, only
// through a binding whose argument reads as it.
bool ButtonMatches(const Button& b, std::string_view target, const std::optional<std::string>& arg) {
    bool byName = NamedBy(b, target);
    // A name match does not settle it when an argument is given: some binding must still carry
    // that argument. The argument only selects the button and is not passed on to the click.
    for (const ClickBinding& binding : b.onClick.bindings)
        if ((byName || binding.method == target) && (!arg || ToText(binding.argument) == *arg)) return true;
    // Reached by a button without bindings too, which can still be clicked by name as long as no
    // argument was asked for.
    return byName && !arg;
}

std::string Describe(std::string_view what, std::string_view target, const std::optional<std::string>& arg) {
    std::string out = std::string(what) + " '" + std::string(target) + "'";
    if (arg) out += " with the argument '" + *arg + "'";
    return out;
}

// The first visible widget of class T (in scene order) that `matches`; when only hidden or inactive ones match,
// the error says so.
template <class T, class Match>
T& FindWidget(Engine& engine, Match&& matches, const std::string& description) {
    bool hidden = false;
    // Hidden ones are walked as well, so the error can tell a widget that is not showing from one
    // that does not exist. If several visible ones match, the first wins without a warning.
    for (Component* c : engine.ComponentsOfClass(ClassRegistry::Of<T>(), true)) {
        auto* w = static_cast<T*>(c);
        if (!matches(*w)) continue;
        if (w->IsVisible()) return *w;
        hidden = true;
    }
    throw ScriptError(hidden ? description + " is not active and visible" : "no " + description);
}

// Asks for the current event system on each use and fails with a script error when there is none,
// so callers never handle a null.
UiEvents& Events() {
    UiEvents* events = UiEvents::Current();
    if (!events) throw ScriptError("no UI event system is running");
    return *events;
}

// Click, Hold and Slide share one pointer id, so pressing again while a widget is held would mix
// two gestures.
void RequireFreePointer() {
    if (Widget* held = Events().PressedBy(ScriptRunner::UiPointerId))
        throw ScriptError("'" + PathOf(*held) + "' is still held; release it first");
}

// Where a press on the widget lands, after checking nothing covers that point.
Vector2 PressPoint(const Widget& widget, Vector2 at) {
    // Compares by identity: the press counts only if the event system would deliver it to this
    // very widget, not merely to something at that point.
    Widget* receiver = Events().ReceiverAt(at);
    if (receiver == &widget) return at;
    if (!receiver) throw ScriptError("'" + PathOf(widget) + "' takes no presses at " + PointText(at));
    throw ScriptError("'" + PathOf(widget) + "' is covered by '" + PathOf(*receiver) + "' at " + PointText(at));
}

void Frame(Engine& engine) { engine.Frame(ScriptRunner::FrameSeconds); }

Widget& FindHoldable(Engine& engine, std::string_view target) {
    // Anything a pointer can work: buttons by name, path or bound method, other controls by name or path.
    auto matches = [&](Widget& w) {
        // A button is judged by ButtonMatches alone, which also knows bound methods; the check for
        // pointer handling applies to the other widgets.
        if (auto* b = dynamic_cast<Button*>(&w)) return ButtonMatches(*b, target, std::nullopt);
        return w.HandlesPointerEvents() && NamedBy(w, target);
    };
    return FindWidget<Widget>(engine, matches, Describe("control", target, std::nullopt));
}

}  // namespace

void ScriptUi::Click(Engine& engine, std::string_view target, const std::optional<std::string>& arg) {
    Button& button = FindWidget<Button>(
        engine, [&](Button& b) { return ButtonMatches(b, target, arg); }, Describe("button", target, arg));
    RequireFreePointer();
    // All checks come before the first PointerDown, so a refused click leaves the input untouched.
    Vector2 at = PressPoint(button, button.ScreenRect().center());
    InputState& input = engine.input();
    input.PointerDown(ScriptRunner::UiPointerId, at);
    // Down and up each get a frame of their own; set within one frame, the press could be over
    // before the UI looked at it.
    Frame(engine);
    input.PointerUp(ScriptRunner::UiPointerId);
    Frame(engine);
}

void ScriptUi::Hold(Engine& engine, std::string_view target) {
    Widget& widget = FindHoldable(engine, target);
    RequireFreePointer();
    // PressPoint runs before PointerDown as its argument, so a covered widget throws without
    // leaving the pointer down.
    engine.input().PointerDown(ScriptRunner::UiPointerId, PressPoint(widget, widget.ScreenRect().center()));
    Frame(engine);
}

void ScriptUi::Release(Engine& engine, std::string_view target) {
    Widget& widget = FindHoldable(engine, target);
    // The target is looked up afresh and must be the widget the event system reports as pressed,
    // so naming another control cannot let go of the held one.
    if (Events().PressedBy(ScriptRunner::UiPointerId) != &widget)
        throw ScriptError("'" + PathOf(widget) + "' is not held; hold it first");
    engine.input().PointerUp(ScriptRunner::UiPointerId);
    Frame(engine);
}

void ScriptUi::Slide(Engine& engine, std::string_view target, float value) {
    Slider& slider = FindWidget<Slider>(
        engine, [&](Slider& s) { return NamedBy(s, target); }, Describe("slider", target, std::nullopt));
    RequireFreePointer();
    // The drag starts at the point of the current value, not at the centre, and only this starting
    // point is checked for cover.
    Vector2 from = PressPoint(slider, slider.ScreenPointForValue(slider.value()));
    InputState& input = engine.input();
    input.PointerDown(ScriptRunner::UiPointerId, from);
    Frame(engine);
    // Press, move and release take a frame each, so the slider sees a drag with the pointer
    // already down.
    input.PointerMove(ScriptRunner::UiPointerId, slider.ScreenPointForValue(value));
    Frame(engine);
    input.PointerUp(ScriptRunner::UiPointerId);
    Frame(engine);
}

Value ScriptUi::WidgetProperty(GameObject& object, std::string_view kind, std::string_view property) {
    // Both helpers return the error instead of throwing it, so each branch visibly ends in a throw
    // or a return.
    auto missing = [&](const char* component) {
        return ScriptError("'" + object.transform().path() + "' has no " + component);
    };
    auto unknown = [&] {
        return ScriptError(std::string(kind) + " has no property '" + std::string(property) + "'");
    };
    if (kind == "label") {
        // The property is checked before the component, so a misspelt property is reported as such
        // even on an object that lacks the widget.
        if (property != "text") throw unknown();
        if (auto* label = object.GetComponent<Label>()) return label->text();
        throw missing("Label");
    }
    if (kind == "sprite") {
        if (property != "fill" && property != "alpha") throw unknown();
        auto* sprite = object.GetComponent<Sprite>();
        if (!sprite) throw missing("Sprite");
        return property == "fill" ? sprite->fillAmount() : sprite->alpha();
    }
    if (kind == "slider") {
        if (property != "value") throw unknown();
        if (auto* slider = object.GetComponent<Slider>()) return slider->value();
        throw missing("Slider");
    }
    if (kind == "bar") {
        if (property != "value") throw unknown();
        if (auto* bar = object.GetComponent<ProgressBar>()) return bar->value();
        throw missing("ProgressBar");
    }
    // An unknown kind ends here and is reported with the same wording as an unknown property.
    throw unknown();
}

}  // namespace citydrive
