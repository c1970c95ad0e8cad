#pragma once
// The game scene's input hub: what the HUD's driving buttons ask of the player's car, published for the car's
// vehicle controller (engine::VehicleInputHub) while this component lives. It carries the headlight and indicator
// toggles; the pedals and steering of the touch layouts are not on the HUD yet, so the hub leaves the car in
// keyboard mode (controllerType 0) and its driving inputs at rest.
//
// The buttons work in both modes. With controllerType 1 a click flips the hub's flag and the car copies it every
// frame (right wins when both indicators are set; an indicator that cancels itself clears both flags). In
// keyboard mode a click acts on the car as its key does, and the flags follow the car. Every frame the buttons'
// icons show the car's lamps: the headlight icon while the low beams are on, an indicator's icon blinking with its
// lamps.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/vehicle/VehicleInputHub.h"

namespace engine {
class GameObject;
class Sprite;
class VehicleController;
}  // namespace engine

namespace citydrive {

class MobileController : public engine::Component {
public:
    static inline engine::Ref<MobileController> Instance;

    // The icons dark, and lit as a dashboard's telltales are.
    static constexpr engine::Color IconOff{0.55f, 0.58f, 0.62f, 1.0f};
    static constexpr engine::Color HeadLightIconOn{0.35f, 0.85f, 1.0f, 1.0f};
    static constexpr engine::Color IndicatorIconOn{0.3f, 0.95f, 0.35f, 1.0f};

    // Set by the scene.
    engine::Ref<engine::GameObject> butHeadLight;
    engine::Ref<engine::GameObject> butIndicatorLeft;
    engine::Ref<engine::GameObject> butIndicatorRight;
    // The player's car, handed over when the city spawns it.
    engine::Ref<engine::VehicleController> car;

    // The published state: the flags lowBeamHeadLightsOn, indicatorLeft and indicatorRight, and the settings the
    // car takes when it starts.
    engine::VehicleInputHub hub;

    MobileController() { hub.controllerType = 0; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void ButHeadLight_Click();
    void ButIndicatorLeft_Click();
    void ButIndicatorRight_Click();

    static void Reflect(engine::ClassBuilder<MobileController>& c);

private:
    // A button's icon: the sprites on it, coloured as a dashboard telltale.
    struct Icon {
        std::vector<engine::Ref<engine::Sprite>> sprites;
        bool lit = false;
        void Take(engine::GameObject* button);
        void Show(bool on, const engine::Color& onColour);
    };
    // The car when it reads the keyboard rather than this hub; null otherwise.
    engine::VehicleController* KeyboardCar() const;
    void FollowCar(const engine::VehicleController& keyboardCar);
    // A button press: on a keyboard car what its key does, otherwise a flip of the hub's flag.
    void Press(bool engine::VehicleInputHub::*flag, void (*onKeyboardCar)(engine::VehicleController&));

    Icon headLightIcon, leftIcon, rightIcon;
};

}  // namespace citydrive
