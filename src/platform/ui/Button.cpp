/*
 * Runs what a button click triggers and keeps the button's colour in line with its state. Pointer
 * clicks and calls from code both go through Button::Click, which checks that the button can be
 * used before invoking the event.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

void ClickEvent::AddBinding(Component* target, std::string method, Value argument) {
    bindings.push_back({target, std::move(method), std::move(argument)});
}

void ClickEvent::Invoke(std::string_view source) {
    // A copy: a handler may rebind the button it was called from.
    const std::vector<ClickBinding> calls = bindings;
    for (const ClickBinding& b : calls) {
        // Resolved at this binding's turn, so a target destroyed by an earlier handler is reported
        // here instead of being called.
        Component* target = b.target.get();
        if (!target) {
            Debug::LogError(std::string(source) + ": the target of the click binding '" + b.method +
                            (b.target.WasDestroyed() ? "' was destroyed" : "' is not set"));
            continue;
        }
        std::string error;
        if (!target->classInfo().Call(target, b.method, b.argument, &error))
            Debug::LogError(std::string(source) + ": click binding failed: " + error);
    }
    // Qualified because ClickEvent's own Invoke hides the inherited one; listeners run even when
    // bindings failed.
    Listeners<>::Invoke();
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke("Button '" + name() + "'");
}

void Button::OnPointerClick(const PointerEvent& /*e*/) { Click(); }

void Button::StateChanged() {
    // Disabled is tested first, so it wins over a press that is still held.
    color = !IsInteractable() ? disabledColor : pressed() ? pressedColor : normalColor;
}

void Button::Reflect(ClassBuilder<Button>& c) {
    c.Inherit<Selectable>()
        .Method("Click", &Button::Click)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

}  // namespace engine
