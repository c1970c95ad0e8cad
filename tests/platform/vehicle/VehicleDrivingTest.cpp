// Handling on the flat: acceleration, braking, a city corner, the driving models, top speed, gearbox, driver aids.
#include <algorithm>

#include "VehicleFixture.h"

namespace vehicletest {
namespace {

class VehicleDriving : public VehicleTest {
protected:
    // Seconds of full throttle from rest to `kmh`.
    float TimeTo(Car& car, float kmh, float limit = 30) {
        // The inputs stay set after the return, so the car goes on at full throttle until a test
        // calls Drive again. A car that doesn't get there within `limit` returns `limit` + 1, 31
        // with the default, which the callers' upper bounds reject.
        Drive(car, 1);
        return StepUntil(limit, [&] { return car.controller->speed >= kmh; });
    }
};

TEST_F(VehicleDriving, CityCarReachesFiftyInThreeToSixSecondsAndTheTruckIsClearlySlower) {
    Car car = MakeCar("Car", {0, 0, -500});
    Car truck = MakeCar("Truck", {30, 0, -500}, 0, CarOptions::Truck());
    // Both cars share one world: the truck waits beside the car during the first timing, and the
    // car keeps its full throttle during the second. The checks on the car at the end therefore
    // see it after both runs.
    const float carTime = TimeTo(car, 50);
    const float truckTime = TimeTo(truck, 50);
    EXPECT_GE(carTime, 3.0f);
    EXPECT_LE(carTime, 6.0f);
    EXPECT_GT(truckTime, carTime * 1.5f);
    EXPECT_LT(truckTime, 20.0f);
    // Straight ahead, and speed is the body's speed in km/h.
    EXPECT_NEAR(car.position().x, 0, 0.2f);
    EXPECT_NEAR(car.controller->speed, car.body->velocity().magnitude() * 3.6f, 0.5f);
}

TEST_F(VehicleDriving, BrakesFromFiftyToRestWithinTwentyMetres) {
    Car car = MakeCar("Car", {0, 0, -500});
    ASSERT_LT(TimeTo(car, 50), 10);
    const Vector3 start = car.position();
    Drive(car, 0, 1);
    const float time = StepUntil(10, [&] { return car.controller->speed < 0.5f; });
    const float distance = Vector3::Distance(start, car.position());
    EXPECT_LT(time, 4);
    EXPECT_LE(distance, 20);
    EXPECT_GE(distance, 8);  // no tyre stops a car harder than about 1 g
    EXPECT_NEAR(car.position().x, start.x, 0.3f);
    // Code-driven, a held brake keeps it standing: only a player car backs up by itself.
    Steps(50);
    EXPECT_EQ(car.controller->direction, 1);
    EXPECT_LT(car.controller->speed, 0.5f);
}

class VehicleCorner : public VehicleDriving, public ::testing::WithParamInterface<int> {
protected:
    // A right-hand quarter circle of radius 10 about (10, 0, 0), entered along +z and left along +x.
    void LayCorner(Car& car) {
        for (int i = 0; i <= 20; ++i) {
            // The cast keeps the fraction that integer division would drop. Point 0 is (0, 0, 0),
            // point 10 at 45 degrees is about (2.9, 0, 7.1) and point 20 is (10, 0, 10).
            const float a = float(i) / 20 * 90 * Mathf::Deg2Rad;
            car.ai->waypoints.push_back(&Make("Arc", {10 - 10 * std::cos(a), 0, 10 * std::sin(a)})->transform());
        }
        for (int i = 1; i <= 6; ++i)
            car.ai->waypoints.push_back(&Make("Exit", {10 + 5.0f * float(i), 0, 10})->transform());
    }
};

TEST_P(VehicleCorner, TakesANinetyDegreeCityCornerAtTwentyOnTheArc) {
    Car car = MakeCar("Car", {0, 0, -30}, 0, CarOptions{.aiDriver = true});
    car.controller->SetBehaviorType(GetParam());
    LayCorner(car);
    car.ai->nextWaypointPassRadius = 3;
    car.ai->maximumSpeed = 20;
    car.ai->GiveSpeed(20);
    float worstOffPath = 0, worstRearSlip = 0, slowest = 100;
    int samples = 0;
    // 600 steps are 12 s. The way from z = -30 to x = 25 is about 61 m, or 11 s at 20 km/h, so a
    // car that dawdles runs out of steps and fails the final position check.
    for (int i = 0; i < 600 && car.position().x < 25; ++i) {
        Steps(1);
        const Vector3 p = car.position();
        if (p.z < 0.5f || p.x > 9.5f) continue;  // inside the corner only
        ++samples;
        // Distance from the corner's centre minus the radius: at (3, 7) that is 9.9 - 10, or 0.1 m
        // off the path.
        worstOffPath = std::max(worstOffPath, std::fabs(std::hypot(p.x - 10, p.z) - 10));
        slowest = std::min(slowest, car.controller->speed);
        for (const VehicleWheelSlot& w : car.controller->wheels()) {
            WheelHit hit;
            if (!w.front && w.collider->GetGroundHit(hit))
                worstRearSlip = std::max(worstRearSlip, std::fabs(hit.sidewaysSlip));
        }
    }
    // Guards the checks below: with no sample, `slowest` would still be 100 and the two maxima 0,
    // and those would pass.
    EXPECT_GT(samples, 50);
    EXPECT_LT(worstOffPath, 1.0f);
    EXPECT_LT(worstRearSlip, 0.15f);  // rolling, not sliding
    EXPECT_GT(slowest, 17);
    EXPECT_GT(car.position().x, 24);
    EXPECT_NEAR(car.heading(), 90, 8);
}

INSTANTIATE_TEST_SUITE_P(VehicleDrivingModels, VehicleCorner, ::testing::Values(0, 2, 3));

TEST_F(VehicleDriving, DrivingModelsDifferAtTheLimitAndStayControllable) {
    struct Case {
        int behavior;
        float minSlip, maxSlip;  // degrees of slip at the rear axle in a full-lock turn from 60 km/h
    };
    // worstSlip can't fall below 0, so a minimum of 0 asks nothing of models 0 and 2; model 3 has
    // to swing its tail out by at least 15 degrees.
    const Case cases[] = {{0, 0, 6}, {2, 0, 6}, {3, 15, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        // A Car holds bare pointers, so the cars of earlier cases stay in the world, still
        // driving; the offsets put the three lanes at x = 0, 200 and 300.
        Car car = MakeCar("Car", {c.behavior * 100.0f, 0, -500});
        car.controller->SetBehaviorType(c.behavior);
        ASSERT_LT(TimeTo(car, 60), 15);
        Drive(car, 0.5f, 0, 1);
        float worstSlip = 0;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            worstSlip = std::max(worstSlip, std::fabs(car.controller->rearSlipAngle()));
        }
        EXPECT_GE(worstSlip, c.minSlip);
        EXPECT_LE(worstSlip, c.maxSlip);
        EXPECT_GT(car.controller->speed, 20);
        EXPECT_GT(car.root->transform().up().y, 0.95f);
        // Straightening the wheel brings every model back to a straight line.
        Drive(car, 0.3f, 0, 0);
        Steps(150);
        EXPECT_LT(std::fabs(car.body->angularVelocity().y), 0.1f);
    }
}

TEST_F(VehicleDriving, TopSpeedSetByNameCapsTheCar) {
    Car car = MakeCar("Car", {0, 0, -900});
    ASSERT_TRUE(car.controller->classInfo().Call(car.controller, "SetTopSpeed", 40.0f));
    Drive(car, 1);
    float fastest = 0;
    // 15 s at full throttle. The peak shows that the cap is not overshot on the way, the final
    // speed that the car settles near it.
    for (int i = 0; i < 750; ++i) {
        Steps(1);
        fastest = std::max(fastest, car.controller->speed);
    }
    EXPECT_LE(fastest, 41);
    EXPECT_GE(car.controller->speed, 34);
    car.controller->SetTopSpeed(70);
    // The throttle is still held, so passing 50 shows that the cap, and not a lack of power, was
    // holding the car at 40.
    Steps(250);
    EXPECT_GT(car.controller->speed, 50);
}

TEST_F(VehicleDriving, GearboxShiftsUpWithTheDriveCutWhileChanging) {
    Car car = MakeCar("Car", {0, 0, -900});
    Drive(car, 1);
    int shifts = 0, cutSteps = 0, stepsChanging = 0;
    bool wasChanging = false;
    float lowest = 1e9f, highest = 0;
    // The condition doubles as a probe: StepUntil calls it after each step, so it samples the
    // gearbox until 110 km/h or 20 s.
    StepUntil(20, [&] {
        VehicleController& c = *car.controller;
        if (c.changingGear) {
            ++stepsChanging;
            cutSteps += c.driveTorque() == 0;
        }
        // Counts a change on the step where it ends, so `wasChanging` has to be updated after this
        // line.
        shifts += wasChanging && !c.changingGear;
        wasChanging = c.changingGear;
        lowest = std::min(lowest, c.engineRPM);
        highest = std::max(highest, c.engineRPM);
        return c.speed >= 110;
    });
    EXPECT_GE(car.controller->currentGear, 2);
    // Gears count from 0, so this holds when the changes all went up: two up and one down would
    // give 3 shifts but gear 1.
    EXPECT_EQ(shifts, car.controller->currentGear);
    EXPECT_GT(stepsChanging, 0);
    EXPECT_EQ(cutSteps, stepsChanging);
    EXPECT_GE(lowest, car.controller->minEngineRPM - 1);
    EXPECT_LE(highest, car.controller->maxEngineRPM + 1);
    EXPECT_GT(highest, car.controller->engine.shiftUpRPM * 0.95f);
}

TEST_F(VehicleDriving, DriverAidsActOnTheWheelTorquesOnlyWhenSwitchedOn) {
    enum Aid { AbsAid, TcsAid, EspAid };
    for (Aid aid : {AbsAid, TcsAid, EspAid}) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << "aid " << int(aid) << (on ? " on" : " off"));
            Car car = MakeCar("Car", {float(aid) * 100 + (on ? 50.0f : 0.0f), 0, -500});
            VehicleController& c = *car.controller;
            // The other two aids stay off so that they can't cause the torque differences counted
            // below; the conditional picks the field itself, not a copy.
            c.ABS = c.TCS = c.ESP = false;
            (aid == AbsAid ? c.ABS : aid == TcsAid ? c.TCS : c.ESP) = on;
            ASSERT_LT(TimeTo(car, 60), 15);
            // Hard braking in a turn, throttle in a turn, and a turn on a lifted throttle.
            if (aid == AbsAid) Drive(car, 0, 1, 1);
            if (aid == TcsAid) Drive(car, 1, 0, 1);
            if (aid == EspAid) Drive(car, 0, 0, 1);
            int acted = 0, shown = 0;
            for (int i = 0; i < 100; ++i) {
                Steps(1);
                float brakeMin = 1e9f, brakeFrontLeft = 0, brakeFrontRight = 0, motor = 0;
                for (const VehicleWheelSlot& w : c.wheels()) {
                    brakeMin = std::min(brakeMin, w.appliedBrakeTorque);
                    motor += w.appliedMotorTorque;
                    if (w.front) (w.left ? brakeFrontLeft : brakeFrontRight) = w.appliedBrakeTorque;
                }
                const bool flag = aid == AbsAid ? c.ABSAct : aid == TcsAid ? c.TCSAct : c.ESPAct;
                acted += flag;
                // What the flag claims shows in the torques handed to the wheels.
                if (aid == AbsAid) shown += brakeMin < c.engine.brakeTorque;
                if (aid == TcsAid) shown += motor < c.driveTorque() - 1;
                // The brake pedal is up in this run, so a left-right difference in front brake
                // torque is the aid's doing.
                if (aid == EspAid) shown += std::fabs(brakeFrontLeft - brakeFrontRight) > 1;
            }
            if (on) {
                EXPECT_GT(acted, 0);
                // Equal totals tie the flag to the torques; the runs with the aid off show that
                // the manoeuvre alone does not trip the measure.
                EXPECT_EQ(shown, acted);
            } else {
                EXPECT_EQ(acted, 0);
                EXPECT_EQ(shown, 0);
            }
        }
    }
}

TEST_F(VehicleDriving, FindingTheWheelsAgainKeepsTheGripTheyWereBuiltWith) {
    Car car = MakeCar("Car", {0, 0, 0});
    car.controller->SetBehaviorType(3);  // drift: the steps loosen the rear tyres
    Steps(2);
    const WheelCollider& rear = *car.controller->wheels().back().collider;
    const float loosened = rear.sidewaysFriction.stiffness;
    ASSERT_LT(loosened, 1);
    for (int i = 0; i < 3; ++i) {
        // Had FindWheels taken the loosened stiffness as the built one, the loosening would
        // compound: at a factor of 0.8, for example, 0.8, 0.64, 0.51.
        car.controller->FindWheels();
        Steps(1);
    }
    EXPECT_FLOAT_EQ(rear.sidewaysFriction.stiffness, loosened);
}

}  // namespace
}  // namespace vehicletest
