/*
 * Exposes a label's text, font size and alignment by name.
 */
#include "platform/ui/Label.h"

namespace engine {

void Label::Reflect(ClassBuilder<Label>& c) {
    // Alignment travels as an integer clamped to the enum's range: -1 becomes UpperLeft, 12
    // becomes LowerRight.
    c.Inherit<Widget>()
        .Field("fontSize", &Label::fontSize)
        .Property<std::string>(
            "text", [](Label& l) { return l.text(); }, [](Label& l, std::string v) { l.SetText(std::move(v)); })
        .Property<int>(
            "alignment", [](Label& l) { return int(l.alignment); },
            [](Label& l, int v) { l.alignment = TextAnchor(Mathf::Clamp(v, 0, int(TextAnchor::LowerRight))); })
        .Method("SetText", &Label::SetText);
}

}  // namespace engine
