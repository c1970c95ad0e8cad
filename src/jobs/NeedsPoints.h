#pragma once
// The food shops and motels on the job HUD's side: a hold on a "FoodShop" or "SleepPoint" zone opens the driver's
// food or motel window, driving out closes it, a purchase that closes the food window lets the point fire again,
// and the HUD's sleep and hunger videos refill the meters. The driver's meters stand below the jobs, so this
// component joins the two.
#include <vector>

#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace citydrive {

class BusController;
class Rider_Parameters;

class NeedsPoints : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<NeedsPoints>& c);

private:
    // Joins the live job HUD and meters, again whenever either is replaced.
    void Join();
    void Leave();

    engine::Ref<BusController> joinedHud;
    engine::Ref<Rider_Parameters> joinedMeters;
    std::vector<Subscription> subscriptions;
};

}  // namespace citydrive
