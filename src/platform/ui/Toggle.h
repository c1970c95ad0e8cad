#pragma once
// An on/off control; toggles in one group behave as radio buttons.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Listeners<bool> onValueChanged;

    bool isOn() const { return on; }
    // Fires onValueChanged when the state changes, from code as from a click. In a group that does not allow
    // switching off, the on toggle cannot be switched off directly: turning another one on is how the choice
    // moves.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return groupRef.get(); }
    // Joining a group while on switches off the toggle of the group that was on.
    void SetGroup(ToggleGroup* group);

    // A click flips it.
    void OnPointerClick(const PointerEvent& e) override;

    static void Reflect(ClassBuilder<Toggle>& c);

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify, bool force = false);
    void SetIsOnByName(int value) { SetIsOn(value != 0); }
    bool on = false;
    Ref<ToggleGroup> groupRef;
};

class ToggleGroup : public Component {
public:
    // Lets the on toggle be switched off, leaving none on.
    bool allowSwitchOff = false;

    // Live members in the order they joined.
    std::vector<Toggle*> toggles() const;
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    // Switches every member off, even when the group does not allow it, with their onValueChanged.
    void SetAllTogglesOff();

    static void Reflect(ClassBuilder<ToggleGroup>& c);

private:
    friend class Toggle;
    void Add(Toggle& t);
    void Remove(Toggle& t);
    void TurnOthersOff(const Toggle& keep, bool notify);
    std::vector<Ref<Toggle>> members;
};

}  // namespace engine
