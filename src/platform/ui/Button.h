#pragma once
// A push button: click bindings to methods by name, code listeners, the held state and state colours.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Value.h"
#include "platform/ui/Selectable.h"

namespace engine {

// A method called by name on a component, with an optional argument converted to what the method takes.
struct ClickBinding {
    Ref<Component> target;
    std::string method;
    Value argument;
};

class ClickEvent : public Listeners<> {
public:
    // Kept by RemoveAllListeners, which only drops code listeners.
    std::vector<ClickBinding> bindings;

    void AddBinding(Component* target, std::string method, Value argument = {});
    // The bindings in order, then the listeners. A binding whose target is gone or whose method is unknown
    // logs an error naming `source` and the rest still run.
    void Invoke(std::string_view source);
};

class Button : public Selectable {
public:
    ClickEvent onClick;
    // The colour `color` takes in each state; applied whenever the state changes.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // What a click does, for code: runs onClick if the button is active, enabled and interactable.
    void Click();

    int AddListener(std::function<void()> listener) { return onClick.AddListener(std::move(listener)); }
    bool RemoveListener(int id) { return onClick.RemoveListener(id); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }

    void OnPointerClick(const PointerEvent& e) override;

    static void Reflect(ClassBuilder<Button>& c);

protected:
    void StateChanged() override;
};

}  // namespace engine
