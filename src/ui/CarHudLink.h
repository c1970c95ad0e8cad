#pragma once
// The part of the city's job HUD that the car's own components use: they save on its save request, carry out the
// repair it grants, fill its fuel and repair offers and take the fuel it grants, ask it for adverts and show
// their fines on its banner. The job HUD (with the jobs, which stand on the car) is one of these, so the car
// reaches it without depending on the jobs.
#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace citydrive {

class CarHudLink : public engine::Component {
public:
    // The job HUD of the scene, while there is one.
    static inline engine::Ref<CarHudLink> Current;

    // Fine types of showShtraf.
    static constexpr int FinePedestrian = 0, FineVehicle = 1, FineObstacle = 2, FineRedLight = 3, FineSpeedCam = 4;

    // Raised when the game's state is to be saved; the fuel component saves the car's fuel, damage and body.
    SaveStatus SavePrefs;
    // The full repair of a watched video.
    Event FullRemontRequested;
    // A paid refuel or repair: a natural break for an interstitial.
    Event NonRewardedAdRequested;

    // The fuel and repair offers the fuel component shows when the tank runs low or the car is badly damaged.
    engine::Ref<engine::GameObject> sprGasolinePlus, sprRemontPlus;
    engine::Ref<engine::GameObject> butGasolinePlus, butRemontPlus;
    // Rewards granted: a full tank (the fuel component fills it and clears the flag) and a full repair.
    bool clickingToWatch = false, clickingToWatch1 = false;

    // Shows the fine of that type on the banner; it is charged when the banner fades out.
    virtual void showShtraf(int type) = 0;

protected:
    void Publish() { Current = this; }
    void Withdraw() {
        if (Current == this) Current.reset();
    }
};

}  // namespace citydrive
