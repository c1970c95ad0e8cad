// The fuel component on its own car: burn, floor, gauge, damage bands, offers, and the saved state.
#include <limits>
#include <string>

#include "FuelFixture.h"
#include "jobs/BusController.h"

namespace fueltest {
namespace {

// Each case burns for 20 s from 80: at 0.2 per second the level drops by 4 to 76, at 0.1 by 2 to
// 78. The four rows cross both upgrades, so a tank size that changed the burn rate, or the
// reverse, would show.
TEST_F(FuelTest, BurnRateAndTankFollowTheUpgrades) {
    struct Case {
        const char* bigTank;
        const char* lowConsumption;
        float tank;
        float perSecond;
    };
    const Case cases[] = {{"closed", "closed", 100, 0.2f},
                          {"closed", "open", 100, 0.1f},
                          {"open", "closed", 200, 0.2f},
                          {"open", "open", 200, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bigTank) + "/" + c.lowConsumption);
        // Both upgrades are stored before the car is built, so that it starts with them.
        PlayerPrefs::SetString(citydrive::keys::BigTank, c.bigTank);
        PlayerPrefs::SetString(citydrive::keys::LowConsumption, c.lowConsumption);
        FuelCar car = MakeCar({.fuel = 80});
        const float before = car.fuel->levelGasoline;
        Seconds(20);
        EXPECT_FLOAT_EQ(car.fuel->maxGasolineLvl, c.tank);
        EXPECT_NEAR(before - car.fuel->levelGasoline, c.perSecond * 20, 0.01f);
        Destroy(car.root);
        Steps(1);
    }
}

// From 100 down to the floor of 5 is 95 units, which at 0.2 per second takes 475 s. The checks
// stand on either side: about 5.2 is left after 474 s, and the floor is reached by 476 s.
TEST_F(FuelTest, FullTankHitsTheFloorAfter475SecondsAndStaysThere) {
    FuelCar car = MakeCar({.fuel = 100});
    int weakened = 0;
    auto sub = car.fuel->LowLvl.Add([&] { ++weakened; });
    Seconds(474);
    EXPECT_GT(car.fuel->levelGasoline, 5.0f);
    EXPECT_FALSE(car.fuel->EngineLowSpeed);
    Seconds(2);
    // Exact equality, because the level is clamped to the floor. Unclamped burning would have gone
    // on to about 4.8 here.
    EXPECT_EQ(car.fuel->levelGasoline, 5.0f);
    EXPECT_TRUE(car.fuel->EngineLowSpeed);
    Seconds(30);
    EXPECT_EQ(car.fuel->levelGasoline, 5.0f);
    // One crossing raises LowLvl once; the 30 s spent at the floor must not raise it again.
    EXPECT_EQ(weakened, 1);
}

TEST_F(FuelTest, PausedGameBurnsNothing) {
    FuelCar car = MakeCar({.fuel = 50});
    const float before = car.fuel->levelGasoline;
    // The steps still run at scale 0, but no game time passes in them, so the level must stay
    // exactly equal.
    Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_EQ(car.fuel->levelGasoline, before);
    // The time scale is global state, so it is put back before the test ends.
    Time::SetTimeScale(1);
}

TEST_F(FuelTest, NeedleAndLampFollowTheFuel) {
    struct Case {
        float fuel;
        float needle;  // as the transform reads it back, in [0, 360)
        Color lamp;
    };
    // The needle turns 1.8 degrees per unit around the half-full mark: (50 - 20) * 1.8 = 54 and
    // (50 - 7) * 1.8 = 77.4. A full tank gives -90, which reads back as 270.
    const Case cases[] = {{100, 270, Color::white()}, {50, 0, Color::white()}, {20, 54, Color::white()},
                          {7, 77.4f, Color::yellow()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        FuelCar car = MakeCar({.fuel = c.fuel});
        Steps(1);  // the needle shows the level the step started with
        EXPECT_NEAR(hud.benzArrow->localEulerAngles().z, c.needle, 0.05f);
        EXPECT_EQ(hud.sprite_gasoline->color, c.lamp);
        Destroy(car.root);
        Steps(1);
    }
}

TEST_F(FuelTest, EmptyTankBlinksTheLampRedAndWhite) {
    FuelCar car = MakeCar({.fuel = 3});
    int red = 0, white = 0;
    for (int i = 0; i < 60; ++i) {  // 1.2 s: four phases of 0.3 s
        Steps(1);
        red += hud.sprite_gasoline->color == Color::red();
        white += hud.sprite_gasoline->color == Color::white();
    }
    // A phase of 0.3 s is 15 steps of 0.02 s, so two red and two white phases give 30 steps each.
    // The margin of 2 allows for where the first phase begins.
    EXPECT_NEAR(red, 30, 2);
    EXPECT_NEAR(white, 30, 2);
    // The floor also applies to a level that starts below it: the saved 3 is lifted to 5.
    EXPECT_EQ(car.fuel->levelGasoline, 5.0f);
}

// The rows sit on and just below each limit, which shows that both limits are inclusive: 49, which
// is 0.7 of the durability, already smokes, and 70 is already a wreck. Big smoke replaces small
// smoke instead of joining it.
TEST_F(FuelTest, DamageBandsDriveSmokeAlarmAndWeakEngine) {
    struct Case {
        float damage;
        bool smallSmoke, bigSmoke, alarm, weak;
    };
    // Durability 70: smoke from 49, wreck from 70.
    const Case cases[] = {{0, false, false, false, false},
                          {48.9f, false, false, false, false},
                          {49, true, false, false, false},
                          {69.9f, true, false, false, false},
                          {70, false, true, true, true},
                          {300, false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Low fuel sets EngineLowSpeed too, so the tank is kept at 80 to leave damage as the only
        // cause of a weak engine.
        FuelCar car = MakeCar({.fuel = 80, .damage = c.damage});
        Steps(2);
        EXPECT_FLOAT_EQ(car.fuel->durability, 70.0f);
        EXPECT_EQ(car.SmallSmoke(), c.smallSmoke);
        EXPECT_EQ(car.BigSmoke(), c.bigSmoke);
        EXPECT_EQ(hud.alarmIcon->activeSelf(), c.alarm);
        EXPECT_EQ(car.fuel->EngineLowSpeed, c.weak);
        Destroy(car.root);
        Steps(1);
    }
}

TEST_F(FuelTest, FreeRepairClearsDamageSmokeAndDents) {
    FuelCar car = MakeCar({.fuel = 80, .damage = 90});
    std::vector<Vector3> dented = car.body()->vertices();
    // Moving one vertex is enough to make the body differ from BodyShape, so the comparison after
    // the repair proves that the shape was restored.
    dented[0] = dented[0] * 0.5f;
    car.body()->SetVertices(dented);
    int recovered = 0;
    auto sub = car.fuel->Refueled.Add([&] { ++recovered; });
    Steps(2);
    // The recovery checked below means something only if the engine was weak first; damage 90 is
    // past the wreck limit of 70.
    ASSERT_TRUE(car.fuel->EngineLowSpeed);
    car.fuel->FullRemont();
    Steps(1);
    EXPECT_EQ(car.fuel->razbitost, 0.0f);
    EXPECT_FALSE(car.BigSmoke());
    EXPECT_EQ(car.body()->vertices(), BodyShape()->vertices());
    EXPECT_FALSE(car.fuel->EngineLowSpeed);
    // Refueled is raised by the repair as well, although the tank was at 80 throughout: it reports
    // that the engine has its strength back.
    EXPECT_EQ(recovered, 1);
}

// The store is what a restart reads: what one car saved, the next car of that key starts with.
TEST_F(FuelTest, PauseSaveRestoresFuelDamageAndBodyOnRestart) {
    auto* jobHud = Engine::Current()->CreateObject("JobHud")->AddComponent<citydrive::BusController>();
    FuelCar first = MakeCar({.fuel = 80, .damage = 20});
    std::vector<Vector3> dented = first.body()->vertices();
    dented[3] = dented[3] + Vector3{0.0f, -0.25f, 0.1f};
    first.body()->SetVertices(dented);
    // A second of burning takes the level to about 79.8, so a car that merely started from the
    // original 80 would fail the comparison below.
    Seconds(1);
    LogCapture log;
    jobHud->SaveLFuelLevelAndCrashMesh();
    EXPECT_TRUE(log.Contains("Save fuel level and crash level + mesh"));
    const float savedFuel = first.fuel->levelGasoline;
    Destroy(first.root);
    Steps(1);

    // BuildCar is given no state, unlike MakeCar, so what this car holds has to come from the
    // store.
    FuelCar second = BuildCar();
    EXPECT_NEAR(second.fuel->levelGasoline, savedFuel, 0.01f);
    EXPECT_EQ(second.fuel->razbitost, 20.0f);
    EXPECT_EQ(second.body()->vertices(), dented);
}

TEST_F(FuelTest, UnusableSavedBodyFallsBackToTheIntactOne) {
    const std::vector<Vector3> intact = BodyShape()->vertices();
    // Copies the intact body with a single vertex replaced, so that the length is right and only
    // that vertex can cause the rejection. The cases put it at the start, in the middle and at the
    // very end.
    auto with = [&](std::size_t i, Vector3 v) {
        std::vector<Vector3> body = intact;
        body[i] = v;
        return body;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Vector3>> saved = {
        {}, {Vector3{1, 2, 3}},  // wrong lengths
        with(0, Vector3{nan, 0, 0}), with(5, Vector3{0, inf, 0}), with(intact.size() - 1, Vector3{0, 0, -inf}),
        with(2, Vector3{1e23f, 0, 0}), with(3, Vector3{0, -40, 0})};  // finite but far outside the car
    for (std::size_t k = 0; k < saved.size(); ++k) {
        SCOPED_TRACE(k);
        const std::vector<Vector3>& vertices = saved[k];
        citydrive::ArrayPrefs::SetVector3Array(citydrive::keys::CarBody(CarKey), vertices);
        LogCapture log;
        // With saveBody off, MakeCar leaves the body stored just above in place for the car to
        // load.
        FuelCar car = MakeCar({.fuel = 50, .saveBody = false});
        EXPECT_EQ(car.body()->vertices(), BodyShape()->vertices());
        EXPECT_TRUE(log.Contains("the intact body is used"));
        Destroy(car.root);
        Steps(1);
    }
}

TEST_F(FuelTest, RefillOfferAppearsAfterFiveSecondsAndTheVideoFillsTheTank) {
    auto* jobHud = Engine::Current()->CreateObject("JobHud")->AddComponent<citydrive::BusController>();
    GameObject* button = Engine::Current()->CreateObject("butGasolinePlus");
    GameObject* window = Engine::Current()->CreateObject("sprGasolinePlus");
    GameObject* preOffer = Engine::Current()->CreateObject("PreOffer");
    // All three start hidden, so finding them active later proves that the offer showed them.
    for (GameObject* o : {button, window, preOffer}) o->SetActive(false);
    jobHud->butGasolinePlus = button;
    jobHud->sprGasolinePlus = window;
    // With two offers already counted, this one is the third, and the pre-offer window is expected
    // along with it.
    PlayerPrefs::SetInt(citydrive::keys::AdOffersShown, 2);

    FuelCar car = MakeCar({.fuel = 4});
    car.fuel->preOfferWindow = preOffer;
    // The two waits straddle the five-second delay: nothing at 4.8 s, the offer at 5.2 s.
    Seconds(4.8f);
    EXPECT_FALSE(button->activeSelf());
    Seconds(0.4f);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(citydrive::keys::AdOffersShown), 3);
    EXPECT_TRUE(preOffer->activeSelf());

    // Setting the flag stands in for the player's click. The car must consume it, fill the tank
    // and withdraw the button; the tolerance on the level covers the fuel burned within the two
    // steps.
    jobHud->clickingToWatch = true;
    Steps(2);
    EXPECT_FALSE(jobHud->clickingToWatch);
    EXPECT_NEAR(car.fuel->levelGasoline, 100.0f, 0.01f);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(car.fuel->EngineLowSpeed);
}

}  // namespace
}  // namespace fueltest
