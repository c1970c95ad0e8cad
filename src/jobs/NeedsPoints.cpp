/*
 * Keeps one set of event subscriptions between the live job HUD and the driver's meters. Start and
 * each Update look up both instances; when either differs from the remembered pair, the old set is
 * dropped and a new one is made if both exist. Disabling or destroying the component drops the set
 * too, and the next Update after re-enabling builds it again.
 */
#include "jobs/NeedsPoints.h"

#include "driver/Rider_Parameters.h"
#include "jobs/BusAI.h"
#include "jobs/BusController.h"

namespace citydrive {

void NeedsPoints::Start() { Join(); }

void NeedsPoints::Update() { Join(); }

void NeedsPoints::OnDisable() { Leave(); }

void NeedsPoints::OnDestroy() { Leave(); }

// Resetting both references along with the list makes the next Join subscribe afresh, even to the
// same pair.
void NeedsPoints::Leave() {
    subscriptions.clear();
    joinedHud.reset();
    joinedMeters.reset();
}

void NeedsPoints::Join() {
    BusController* hud = BusController::Instance.get();
    Rider_Parameters* meters = Rider_Parameters::Instance.get();
    // Without the null checks, a missing side could match an empty reference and return before
    // Leave.
    if (hud && meters && joinedHud.get() == hud && joinedMeters.get() == meters) return;
    Leave();  // with either side gone the points have no owner, and say so when they fire
    if (!hud || !meters) return;
    joinedHud = hud;
    joinedMeters = meters;

    // The callbacks hold references, not the objects: either side may go first.
    const engine::Ref<Rider_Parameters> driver(meters);
    const engine::Ref<BusController> jobHud(hud);
    // Turns a window-opening method into a point callback, so food and motel share one body.
    auto open = [driver](void (Rider_Parameters::*window)()) {
        return [driver, window](BusAI&, engine::Collider&) {
            if (Rider_Parameters* m = driver.get()) (m->*window)();
        };
    };
    auto close = [driver](BusAI&, engine::Collider&) {
        if (Rider_Parameters* m = driver.get()) m->CloseWindows(false);
    };
    const auto food = size_t(ETriggerType::FoodPoint), motel = size_t(ETriggerType::SleepPoint);
    subscriptions.push_back(hud->PointFired[food].Add(open(&Rider_Parameters::OpenFoodWindow)));
    subscriptions.push_back(hud->PointFired[motel].Add(open(&Rider_Parameters::OpenMotelWindow)));
    subscriptions.push_back(hud->PointLeft[food].Add(close));
    subscriptions.push_back(hud->PointLeft[motel].Add(close));
    // This one runs the other way, from meters to HUD, so it captures the HUD reference.
    subscriptions.push_back(meters->Close.Add([jobHud] {
        if (BusController* h = jobHud.get()) h->NeedsWindowClosed.Invoke();
    }));
    subscriptions.push_back(hud->SleepRefilled.Add([driver](float full) {
        if (Rider_Parameters* m = driver.get()) m->SetSleep(full);
    }));
    subscriptions.push_back(hud->HungerRefilled.Add([driver](float full) {
        if (Rider_Parameters* m = driver.get()) m->SetHungry(full);
    }));
}

void NeedsPoints::Reflect(engine::ClassBuilder<NeedsPoints>& c) { c.Name("NeedsPoints"); }

}  // namespace citydrive
