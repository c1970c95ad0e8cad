/*
 * Registers textureName for reflection on top of what Widget registers.
 */
#include "platform/ui/TextureWidget.h"

namespace engine {

void TextureWidget::Reflect(ClassBuilder<TextureWidget>& c) {
    c.Inherit<Widget>().Field("textureName", &TextureWidget::textureName);
}

}  // namespace engine
