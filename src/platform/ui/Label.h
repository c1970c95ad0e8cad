#pragma once
// A line or block of UTF-8 text in `color`. Labels are not raycast targets unless asked to be.
#include <string>

#include "platform/text/TextAnchor.h"
#include "platform/ui/Widget.h"

namespace engine {

class Label : public Widget {
public:
    Label() { raycastTarget = false; }

    int fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    const std::string& text() const { return content; }
    void SetText(std::string value) { content = std::move(value); }

    static void Reflect(ClassBuilder<Label>& c);

private:
    std::string content;
};

}  // namespace engine
