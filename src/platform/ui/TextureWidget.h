#pragma once
// A texture by name (a render target, a photo), tinted by `color`, showing the part of it given by uvRect.
#include <string>

#include "platform/ui/Widget.h"

namespace engine {

class TextureWidget : public Widget {
public:
    std::string textureName;
    // In texture coordinates, 0..1 from the bottom-left; larger spans tile.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    static void Reflect(ClassBuilder<TextureWidget>& c);
};

}  // namespace engine
