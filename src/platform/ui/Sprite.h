#pragma once
// An image by name, tinted by `color`, optionally drawn partly filled (bars, radial timers).
#include <string>

#include "platform/ui/Widget.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Sprite : public Widget {
public:
    std::string spriteName;
    FillMethod fillMethod = FillMethod::None;
    // The edge or corner filling starts from; for the linear methods 0 is the left or bottom one.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Degrees about the screen axis, counter-clockwise, around the pivot. Drawing only: hit tests use the
    // upright rectangle.
    float rotation = 0.0f;

    float fillAmount() const { return fill; }
    // Clamped to 0..1 (NaN reads as 0).
    void SetFillAmount(float value);

    static void Reflect(ClassBuilder<Sprite>& c);

private:
    float fill = 1.0f;
};

}  // namespace engine
