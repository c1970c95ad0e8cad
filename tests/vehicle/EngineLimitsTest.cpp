// The engine limits of the player car: top speed and mass from the engine power and the share of the bed on
// board, the crawl of a weak engine, and a mass that waits for the car record.
#include <gtest/gtest.h>

#include <functional>

#include "FuelFixture.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarLoad.h"
#include "vehicle/EngineControll.h"

namespace fueltest {
namespace {

using citydrive::CarCustomizator;
using citydrive::EngineControll;

// A bed the test fills by hand.
class TestLoad : public citydrive::CarLoad {
public:
    int onBoard = 0;
    int points = 8;
    citydrive::Event changed;

    int ObjectsOnBoard() const override { return onBoard; }
    int LoadPoints() const override { return points; }
    citydrive::Subscription WatchCount(std::function<void()> call) override { return changed.Add(std::move(call)); }
    void Put(int count) {
        onBoard = count;
        changed.Invoke();
    }
};

struct EngineCar {
    FuelCar car;
    TestLoad* load = nullptr;
    EngineControll* engine = nullptr;
    Rigidbody* body = nullptr;
    float topSpeed() const { return engine->CCTruck->maxspeed; }
};

class EngineLimits : public FuelTest {
protected:
    EngineLimits() {
        // The catalogue's van: power 100, empty mass 4000, overload coefficients 0.4 and 0.8.
        citydrive::PlayerCarInfo& cars = citydrive::Infos::Asset()->PlayerCarI;
        cars.PlayerCar[0].DefaultEnginePower = 100.0f;
        cars.PlayerCar[0].DefaultMass = 4000.0f;
        cars.OverloadSpeedCoef = 0.4f;
        cars.OverloadMassCoef = 0.8f;
        cars.CoefForEngine_2 = cars.CoefForEngine_3 = 1.0f;
    }

    engine::LogCapture log;

    EngineCar MakeEngineCar(float fuel = 100.0f, const MoreParts& more = {}) {
        EngineCar made;
        made.car = MakeCar({.fuel = fuel}, {0, 0, -50}, [&](GameObject& root) {
            root.AddComponent<VehicleController>();
            made.load = root.AddComponent<TestLoad>();
            made.engine = root.AddComponent<EngineControll>();
            if (more) more(root);
        });
        made.body = made.car.root->GetComponent<Rigidbody>();
        return made;
    }
};

TEST_F(EngineLimits, TopSpeedAndMassFollowTheShareOfTheBedOnBoard) {
    EngineCar car = MakeEngineCar();
    ASSERT_TRUE(car.engine->CCTruck);
    EXPECT_FLOAT_EQ(car.topSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(car.body->mass(), 4000.0f);

    struct Case {
        int points, onBoard;
        float topSpeed, mass;
    };
    const Case cases[] = {
        {8, 4, 80.0f, 5600.0f},  // half the bed: 40 % of the load's 40 off, 80 % of the mass on
        {8, 8, 60.0f, 7200.0f},  // full
        {6, 2, 100.0f - 0.4f * 100.0f / 3.0f, 4000.0f * (1.0f + 0.8f / 3.0f)},
        {8, 0, 100.0f, 4000.0f},  // unloaded again
        {0, 3, 100.0f, 4000.0f},  // a car without load points carries no load to slow it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onBoard << " of " << c.points);
        car.load->points = c.points;
        car.load->Put(c.onBoard);
        EXPECT_NEAR(car.topSpeed(), c.topSpeed, 1e-3f);
        EXPECT_NEAR(car.body->mass(), c.mass, 1e-2f);
    }
}

TEST_F(EngineLimits, AtTheFuelFloorTheCarCrawlsAt15WithItsMassKeptUntilRefuelled) {
    EngineCar car = MakeEngineCar();
    car.load->Put(4);
    ASSERT_FLOAT_EQ(car.topSpeed(), 80.0f);

    car.car.fuel->levelGasoline = 3.0f;
    Steps(1);
    EXPECT_TRUE(car.engine->_haventFuell);
    EXPECT_FLOAT_EQ(car.topSpeed(), EngineControll::WeakTopSpeed);
    EXPECT_FLOAT_EQ(car.body->mass(), 5600.0f);
    // More cargo while weak changes neither.
    car.load->Put(8);
    EXPECT_FLOAT_EQ(car.topSpeed(), EngineControll::WeakTopSpeed);
    EXPECT_FLOAT_EQ(car.body->mass(), 5600.0f);

    car.car.fuel->levelGasoline = 100.0f;
    Steps(1);
    EXPECT_FALSE(car.engine->_haventFuell);
    EXPECT_FLOAT_EQ(car.topSpeed(), 60.0f);
    EXPECT_FLOAT_EQ(car.body->mass(), 7200.0f);
}

TEST_F(EngineLimits, AnEngineStartingAfterTheFuelTurnedWeakCrawlsAtOnce) {
    // The engine starts late, so it has missed the fuel component's announcement and must read the state.
    EngineCar car =
        MakeEngineCar(3.0f, [](GameObject& root) { root.GetComponent<EngineControll>()->SetEnabled(false); });
    ASSERT_TRUE(car.car.fuel->EngineLowSpeed);
    car.engine->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(car.engine->_haventFuell);
    EXPECT_FLOAT_EQ(car.topSpeed(), EngineControll::WeakTopSpeed);
}

TEST_F(EngineLimits, TheMassWaitsForTheCarRecordToKnowIt) {
    // A car the catalogue does not know keeps its record's figures, here an empty mass not yet known.
    EngineCar car = MakeEngineCar(100.0f, [](GameObject& root) {
        auto* record = root.GetComponent<CarCustomizator>();
        record->CarName = "Prototype";
        record->EnginePower = 90.0f;
        record->DefaultMass = 0.0f;
        root.GetComponent<Rigidbody>()->SetMass(1234.0f);
    });
    EXPECT_FLOAT_EQ(car.engine->_defaultMass, 0.0f);
    const int refusals = log.Count("Mass must be positive");
    car.load->Put(4);
    car.load->Put(6);
    EXPECT_FLOAT_EQ(car.topSpeed(), 60.0f);  // the top speed needs no mass
    EXPECT_FLOAT_EQ(car.body->mass(), 1234.0f);
    EXPECT_EQ(log.Count("Mass must be positive"), refusals) << "no mass of 0 was asked for";

    car.car.root->GetComponent<CarCustomizator>()->DefaultMass = 3000.0f;
    Seconds(EngineControll::MassPollSeconds + 0.04f);
    EXPECT_FLOAT_EQ(car.engine->_defaultMass, 3000.0f);
    EXPECT_FLOAT_EQ(car.body->mass(), 3000.0f * (1.0f + 0.8f * 0.75f));  // with the cargo already on board
}

}  // namespace
}  // namespace fueltest
