// Filling and repair points as the car meets them through physics: charges, the pop-up's delay, the comeback, the
// charge still pending when the car leaves the scene, and the one-time body reset.
#include <string>

#include "FuelFixture.h"
#include "core/MoneyLabelControl.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "vehicle/KanistraControl.h"
#include "vehicle/RaschodnikiControl.h"
#include "vehicle/RemontControl.h"

namespace fueltest {
namespace {

// Two places to put the car: Outside is well clear of the zone, Inside is at its middle on the
// ground.
constexpr Vector3 Outside{0, 0, -50};
constexpr Vector3 Inside{0, 0, 0};

class ServiceTest : public FuelTest {
protected:
    // A tagged trigger zone, made a service point by the city seam.
    GameObject* Point(const std::string& tag) {
        GameObject* zone = &StaticBox(tag + "Zone", {0, 1.5f, 0}, {6, 3, 6}, true)->gameObject();
        zone->SetTag(tag);
        // Exactly one new point is expected, so a test must not leave other tagged zones waiting
        // to be set up when it calls this.
        EXPECT_EQ(citydrive::BuildServicePoints(*Engine::Current()), 1);
        return zone;
    }
    // The car is moved in one jump; the step afterwards lets physics notice that it entered or
    // left the trigger.
    void DriveTo(FuelCar& car, const Vector3& at) {
        car.root->transform().SetPosition(at);
        Steps(1);
    }
    // Inactive children are searched too, so the count depends only on each renderer's own enabled
    // flag.
    static int ShownRenderers(const GameObject& point) {
        int shown = 0;
        for (Renderer* r : point.GetComponentsInChildren<Renderer>(true)) shown += r->enabled();
        return shown;
    }
    citydrive::MoneyLabelControl* MoneyDisplay() {
        GameObject* o = Engine::Current()->CreateObject("Money");
        auto* display = o->AddComponent<citydrive::MoneyLabelControl>();
        display->MoneyLabel = o->AddComponent<Label>();
        return display;
    }
};

TEST_F(ServiceTest, VisitChargesOnlyOnceThePopUpHasFaded) {
    struct Case {
        const char* tag;
        SavedCar saved;
        int balance;
        const char* amount;
        const char* caption;
        int after;
    };
    // Filling from 40 to 100 is 60 units for 240, or 4 a unit, leaving 760 of 1000. The repair
    // costs more than the balance, which then stops at 0 instead of going negative.
    const Case cases[] = {
        {"gasoline", {.fuel = 40}, 1000, "-240$", "Full tank:", 760},
        // 35 of durability 70 on a car of 50000 at 0.3: 7500, more than there is.
        {"remont", {.fuel = 80, .damage = 35}, 5000, "-7500$", "Full repair:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        citydrive::Wallet::SetBalance(c.balance);
        citydrive::MoneyLabelControl* display = MoneyDisplay();
        GameObject* point = Point(c.tag);
        FuelCar car = MakeCar(c.saved, Outside);
        std::vector<Vector3> dented = car.body()->vertices();
        dented[0] = dented[0] * 0.5f;
        car.body()->SetVertices(dented);

        // The service itself happens on entry: the tank or the body is already restored here,
        // while the money is taken only when the pop-up ends.
        DriveTo(car, Inside);
        EXPECT_EQ(hud.labShtrafValue->text(), c.amount);
        EXPECT_EQ(hud.labTypeShtraf->text(), c.caption);
        EXPECT_NEAR(car.fuel->levelGasoline, c.tag == std::string("gasoline") ? 100.0f : 80.0f, 0.01f);
        if (c.tag == std::string("remont")) {
            EXPECT_EQ(car.fuel->razbitost, 0.0f);
            EXPECT_EQ(car.body()->vertices(), BodyShape()->vertices());
        }
        // The pop-up's text is set on entry, but the panel is checked one step later.
        Steps(1);
        EXPECT_TRUE(hud.sprShtrafi->activeSelf());

        // The waits bracket the end of the pop-up: the balance is untouched after about 11.4 s and
        // charged by 11.9 s, when the panel is hidden and the money label shows the new sum.
        Seconds(11.4f);
        EXPECT_EQ(citydrive::Wallet::Balance(), c.balance);
        Seconds(0.5f);
        EXPECT_EQ(citydrive::Wallet::Balance(), c.after);
        EXPECT_EQ(display->MoneyLabel->text(), std::to_string(c.after));
        EXPECT_FALSE(hud.sprShtrafi->activeSelf());

        for (GameObject* o : {car.root, point, &display->gameObject()}) Destroy(o);
        Steps(1);
    }
}

TEST_F(ServiceTest, UsedPointIsHiddenAndComesBackTenSecondsLater) {
    for (const char* tag : {"gasoline", "remont"}) {
        SCOPED_TRACE(tag);
        citydrive::Wallet::SetBalance(100000);
        GameObject* point = Point(tag);
        const int renderers = ShownRenderers(*point);
        ASSERT_GT(renderers, 0);
        FuelCar car = MakeCar({.fuel = 40, .damage = 20}, Outside);

        DriveTo(car, Inside);
        // A used point loses its tag along with its looks, and both must come back together.
        EXPECT_EQ(point->tag(), "Untagged");
        EXPECT_EQ(ShownRenderers(*point), 0);
        const int32_t firstCharge = car.fuel->minusShtraf;
        // Fuel and damage are put back by hand, so a second service during the pause would be
        // visible as a full tank or zero damage.
        car.fuel->levelGasoline = 40;
        car.fuel->razbitost = 20;

        // The car has to leave first, so that coming back is a new entry into the trigger.
        DriveTo(car, Outside);
        Seconds(5);
        DriveTo(car, Inside);
        EXPECT_EQ(car.fuel->minusShtraf, firstCharge);
        // Burning can only have lowered the 40, to about 39 after 5 s; a refill would have made it
        // 100.
        EXPECT_LT(car.fuel->levelGasoline, 41.0f);
        EXPECT_EQ(car.fuel->razbitost, 20.0f);

        // Waiting outside keeps the returning point from being used at once. The two waits add up
        // to 10.2 s, just past the ten-second pause.
        DriveTo(car, Outside);
        Seconds(5.2f);
        EXPECT_EQ(point->tag(), tag);
        EXPECT_EQ(ShownRenderers(*point), renderers);

        Destroy(car.root);
        Destroy(point);
        Steps(1);
    }
}

TEST_F(ServiceTest, ChargeStillShowingIsTakenWhenTheCarLeavesTheScene) {
    SceneManager::Register(91, "FuelTestEmpty", [] {});
    enum class Leave { DestroyCar, LoadScene, QuitGame };
    // QuitGame must stay last, because the engine is shut down by it and the test returns from
    // inside the loop.
    for (Leave leave : {Leave::DestroyCar, Leave::LoadScene, Leave::QuitGame}) {
        SCOPED_TRACE(int(leave));
        citydrive::Wallet::SetBalance(1000);
        Point("gasoline");
        FuelCar car = MakeCar({.fuel = 40}, Outside);
        DriveTo(car, Inside);
        // 2 s is well before the pop-up ends, so the charge of 240 is still pending when the car
        // goes.
        Seconds(2);
        ASSERT_EQ(citydrive::Wallet::Balance(), 1000);
        switch (leave) {
            case Leave::DestroyCar: Destroy(car.root); break;
            case Leave::LoadScene: SceneManager::LoadScene(91); break;
            case Leave::QuitGame: Engine::Current()->Shutdown(); break;
        }
        if (leave == Leave::QuitGame) {
            EXPECT_EQ(citydrive::Wallet::Balance(), 760);
            return;  // nothing runs after the quit
        }
        Steps(1);
        EXPECT_EQ(citydrive::Wallet::Balance(), 760);
        for (GameObject* zone : GameObject::FindGameObjectsWithTag("gasoline")) Destroy(zone);
        // A used point is untagged until it comes back, so both tags are searched. The component
        // check spares other untagged objects.
        for (GameObject* zone : GameObject::FindGameObjectsWithTag("Untagged"))
            if (zone->GetComponent<citydrive::KanistraControl>()) Destroy(zone);
        Steps(1);
    }
}

TEST_F(ServiceTest, ServicePointsAreSetUpOnce) {
    for (const char* tag : {"gasoline", "remont", "CargoPoint"})
        StaticBox(tag, {0, 1.5f, 0}, {6, 3, 6}, true)->gameObject().SetTag(tag);
    // CargoPoint is not a service tag, so two of the three zones count. The second call finds both
    // already set up and adds nothing.
    EXPECT_EQ(citydrive::BuildServicePoints(*Engine::Current()), 2);
    EXPECT_EQ(citydrive::BuildServicePoints(*Engine::Current()), 0);
    EXPECT_NE(GameObject::FindWithTag("gasoline")->GetComponent<citydrive::KanistraControl>(), nullptr);
    EXPECT_NE(GameObject::FindWithTag("remont")->GetComponent<citydrive::RemontControl>(), nullptr);
}

TEST_F(ServiceTest, BodiesAreResetOnceAfterAnUpdate) {
    const std::string keyA = citydrive::keys::CarBody("A"), keyB = citydrive::keys::CarBody("B");
    const std::vector<Vector3> dented = {Vector3{1, 2, 3}};
    citydrive::ArrayPrefs::SetVector3Array(keyA, dented);
    citydrive::ArrayPrefs::SetVector3Array(keyB, dented);
    // The damage is stored to show that the reset replaces the body shape alone and leaves the
    // damage at 30.
    PlayerPrefs::SetFloat(citydrive::keys::CarDamage("A"), 30);

    // More keys than bodies: the car without one keeps its saved body.
    citydrive::BuildBodyReset({"A", "B"}, {BodyShape()});
    // The reset is given a step to run before the store is read.
    Steps(1);
    EXPECT_EQ(citydrive::ArrayPrefs::GetVector3Array(keyA), BodyShape()->vertices());
    EXPECT_EQ(citydrive::ArrayPrefs::GetVector3Array(keyB), dented);
    EXPECT_EQ(PlayerPrefs::GetFloat(citydrive::keys::CarDamage("A")), 30.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(citydrive::keys::BodiesReset), 1);

    // With BodiesReset now at 1, a body dented afterwards must survive another call, or players
    // would lose their dents at each start.
    citydrive::ArrayPrefs::SetVector3Array(keyA, dented);
    citydrive::BuildBodyReset({"A"}, {BodyShape()});
    Steps(1);
    EXPECT_EQ(citydrive::ArrayPrefs::GetVector3Array(keyA), dented);
}

}  // namespace
}  // namespace fueltest
