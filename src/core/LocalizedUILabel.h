#pragma once
// A label that translates itself: its design-time text is the key, captured the first time it is translated.
#include <string>

#include "platform/core/Component.h"

namespace citydrive {

class LocalizedUILabel : public engine::Component {
public:
    std::string keyString;
    // True until the key has been taken from the label.
    bool firstWrite = true;

    void Start() override;
    // Shows the key's text in the current language; a label translated before it started captures its key here.
    void UpdateLabel();

    static void Reflect(engine::ClassBuilder<LocalizedUILabel>& c);
};

}  // namespace citydrive
