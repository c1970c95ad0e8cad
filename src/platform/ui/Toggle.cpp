/*
 * Switches toggles on and off, and has a group member that turns on, or joins while on, switch the
 * others off. Set is the path each change takes, whether from a click, from code or from the
 * group; its force flag lets the group switch a member off even when allowSwitchOff is false.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace engine {

void Toggle::Set(bool value, bool notify, bool force) {
    if (value == on) return;
    ToggleGroup* g = group();
    if (!value && g && !g->allowSwitchOff && !force) return;
    on = value;
    // The new state is stored before the others are switched off, so their listeners already see
    // this toggle on.
    if (on && g) g->TurnOthersOff(*this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    ToggleGroup* old = group();
    if (old == newGroup) return;
    if (old) old->Remove(*this);
    groupRef = newGroup;
    if (!newGroup) return;
    newGroup->Add(*this);
    if (on) newGroup->TurnOthersOff(*this, true);
}

void Toggle::OnPointerClick(const PointerEvent& /*e*/) {
    if (IsInteractable()) SetIsOn(!on);
}

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
    c.Inherit<Selectable>()
        .Property<bool>("isOn", [](Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.SetIsOn(v); })
        .Method("SetIsOn", &Toggle::SetIsOnByName);
}

// Builds a fresh list, so a listener that changes a toggle's group does not disturb the loops in
// SetAllTogglesOff and TurnOthersOff. Null handles are skipped here and erased by Add and Remove.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& m : members)
        if (Toggle* t = m.get()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    for (Toggle* t : toggles()) t->Set(false, true, true);
}

void ToggleGroup::Add(Toggle& t) {
    std::erase_if(members, [](const Ref<Toggle>& m) { return !m; });
    members.push_back(&t);
}

void ToggleGroup::Remove(Toggle& t) {
    std::erase_if(members, [&](const Ref<Toggle>& m) { return !m || m.get() == &t; });
}

void ToggleGroup::TurnOthersOff(const Toggle& keep, bool notify) {
    for (Toggle* t : toggles())
        if (t != &keep) t->Set(false, notify, true);
}

void ToggleGroup::Reflect(ClassBuilder<ToggleGroup>& c) {
    c.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff).Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

}  // namespace engine
