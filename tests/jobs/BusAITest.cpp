// The point triggers on a real car: the hold and its timing, what leaving each zone resets, red-light fines and
// the contract events.
#include "JobsFixture.h"
#include "platform/ui/Sprite.h"

namespace jobstest {
namespace {

// Holds a physical car still, or at a set speed, inside trigger zones and checks how BusAI fills
// the HUD's mark, fires the zone's type and resets when the car leaves. Zones are moved onto the
// car and away again, and physics steps must follow each move before the car notices it. The HUD
// carries the mark, the fines and the contract events, while the owner counts what fired and what
// was left. A stay fires once, until the car leaves or a contract event reopens the point.
class PointTriggers : public JobsTest {
protected:
    PointTriggers() {
        // The HUD comes first: the owner joins it, and the car's BusAI takes its mark from it.
        hud = MakeHud();
        owner = Make("Owner", {})->AddComponent<PointOwner>();
        owner->Join(*hud);
        car = MakePlayerCar();
        bus = car.root->GetComponent<BusAI>();
    }

    // Steps with the car held at `speed` m/s along its forward; returns the seconds until the type first fired.
    float HoldUntilFired(ETriggerType type, float seconds, float speed = 0) {
        // Firings from before the call are not counted, so a second call during the same stay can
        // show that nothing more fires.
        const int before = owner->Fired(type);
        for (int i = 1; i <= int(seconds / 0.02f + 0.5f); ++i) {
            // Set again before each step, so friction cannot slow a moving car below the limit. At
            // speed 0 the body is left alone.
            if (speed > 0) car.body->SetVelocity(car.root->transform().forward() * speed);
            Steps(1);
            if (owner->Fired(type) > before) return float(i) * 0.02f;
        }
        // Infinity fails every "less than" check, so a hold that never fires cannot pass as a
        // quick one.
        return Mathf::Infinity;
    }
    GameObject* mark() const { return hud->progressCircle.get(); }

    BusController* hud = nullptr;
    PointOwner* owner = nullptr;
    vehicletest::Car car;
    BusAI* bus = nullptr;
};

TEST_F(PointTriggers, StandingStillFiresAfterAboutThreeSecondsOncePerStay) {
    ASSERT_NE(bus, nullptr);
    ASSERT_EQ(bus->spriteCircle.get(), mark());  // the car brings no mark: it takes the HUD's
    BoxCollider* zone = Zone("CargoPoint");
    Put(*zone, car.position());

    Steps(100);  // two seconds into the hold: filling, shown, not fired
    EXPECT_TRUE(bus->inTrigger);
    EXPECT_EQ(bus->curColl.get(), zone);
    EXPECT_TRUE(mark()->activeSelf());
    // One of the hundred steps passes before filling starts, leaving 99 x 0.02 = 1.98 s, about two
    // thirds of the mark.
    EXPECT_NEAR(hud->progressFill->fillAmount(), 99 * 0.02f * BusAI::FillPerSecond, 0.01f);
    EXPECT_EQ(owner->Fired(ETriggerType::CargoPoint), 0);

    const float firedAfter = 2.0f + HoldUntilFired(ETriggerType::CargoPoint, 2.0f);
    EXPECT_GT(firedAfter, 2.9f);
    EXPECT_LT(firedAfter, 3.05f);
    EXPECT_TRUE(bus->onPoint);
    EXPECT_FALSE(mark()->activeSelf());
    EXPECT_EQ(hud->progressFill->fillAmount(), 0.0f);

    // Staying on does not fire again; leaving and stopping again does.
    EXPECT_EQ(HoldUntilFired(ETriggerType::CargoPoint, 6.0f), Mathf::Infinity);
    Put(*zone, Away());
    // Leaving has to register before the zone returns, or it would all be one stay.
    Steps(2);
    EXPECT_FALSE(bus->onPoint);
    Put(*zone, car.position());
    EXPECT_LT(HoldUntilFired(ETriggerType::CargoPoint, 3.1f), 3.1f);
    EXPECT_EQ(owner->Fired(ETriggerType::CargoPoint), 2);
}

TEST_F(PointTriggers, OnlyASpeedBelowOneKilometrePerHourHolds) {
    // Long enough to keep the moving car inside: at 0.3 m/s it covers 1.2 m in the 4 s.
    BoxCollider* zone = Zone("FoodShop", {8, 4, 30});
    struct Case {
        float metresPerSecond;
        bool fires;
    };
    for (const Case& c : {Case{0.3f, false}, Case{0.25f, true}}) {  // 1.08 and 0.9 km/h
        SCOPED_TRACE(c.metresPerSecond);
        Put(*zone, car.position());
        const float firedAfter = HoldUntilFired(ETriggerType::FoodPoint, 4.0f, c.metresPerSecond);
        EXPECT_EQ(firedAfter < 4.0f, c.fires);
        // Too fast still counts as being in the zone; only the filling is held back.
        if (!c.fires) {
            EXPECT_TRUE(bus->inTrigger);
            EXPECT_FALSE(mark()->activeSelf());
            EXPECT_EQ(hud->progressFill->fillAmount(), 0.0f);
        }
        Put(*zone, Away());
        Steps(2);
    }
}

TEST_F(PointTriggers, SpeedingUpMidHoldEmptiesTheMark) {
    BoxCollider* zone = Zone("SleepPoint", {8, 4, 30});
    Put(*zone, car.position());
    // 1.8 s, about 0.6 of the mark, so there is something to lose.
    Steps(90);
    ASSERT_GT(hud->progressFill->fillAmount(), 0.5f);
    // 7.2 km/h, well over the limit. A single step empties the mark, so a broken hold starts over
    // instead of pausing.
    car.body->SetVelocity(car.root->transform().forward() * 2.0f);
    Steps(1);
    EXPECT_FALSE(mark()->activeSelf());
    EXPECT_EQ(hud->progressFill->fillAmount(), 0.0f);
}

TEST_F(PointTriggers, LeavingEachZoneResetsWhatItsTableSays) {
    struct Case {
        const char* tag;
        ETriggerType type;
        bool keepsZone;  // curColl survives leaving
        bool keepsExit;  // the exit flag survives leaving
    };
    // The cargo rows keep the exit flag and drop the zone, the station row does the reverse, and
    // the others drop both.
    const Case cases[] = {
        {"CargoPoint", ETriggerType::CargoPoint, false, true},
        {"ExitPoint", ETriggerType::ExitPoint, false, false},
        {"FoodShop", ETriggerType::FoodPoint, false, false},
        {"SleepPoint", ETriggerType::SleepPoint, false, false},
        {"SpawnPoint", ETriggerType::SpawnPoint, false, false},
        {"TrailerPoint", ETriggerType::TrailerPoint, false, false},
        {"TutorialCargoPoint", ETriggerType::TutorialCargoPoint, false, true},
        {"BuyStationPoint", ETriggerType::BuyStationPoint, true, false},
        {"BuildPoint", ETriggerType::BuildPoint, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        BoxCollider* zone = Zone(c.tag);
        Put(*zone, car.position());
        ASSERT_LT(HoldUntilFired(c.type, 3.1f), 3.1f);
        EXPECT_EQ(bus->_triggerType, c.type);
        ASSERT_TRUE(bus->onPoint);
        // Raised by hand, so that a reset on leaving can be told from a flag that was never set.
        bus->exit = true;
        Put(*zone, Away());
        Steps(1);
        EXPECT_EQ(owner->Left(c.type), 1);
        EXPECT_FALSE(bus->inTrigger);
        EXPECT_FALSE(bus->onPoint);
        EXPECT_EQ(bus->curColl.get() == zone, c.keepsZone);
        EXPECT_EQ(bus->exit, c.keepsExit);
        // Cleared by hand because some rows keep one of these, and the next row must not inherit
        // it.
        bus->curColl.reset();
        bus->exit = false;
    }
    // Also checks the table itself: a type without a row would count 0, and a tag firing another's
    // type would push that one to 2.
    for (int i = 0; i < TriggerTypeCount; ++i)
        EXPECT_EQ(owner->fired[size_t(i)], 1) << TriggerTypeName(ETriggerType(i));
}

TEST_F(PointTriggers, LeavingMidHoldKeepsThePartialMarkExceptForCargoAndTutorial) {
    struct Case {
        const char* tag;
        bool clearsMark;
    };
    // Each row ends with a completed hold, and firing empties the mark, so the next row starts
    // from 0.
    for (const Case& c : {Case{"CargoPoint", true}, Case{"TutorialCargoPoint", true}, Case{"FoodShop", false},
                          Case{"BuyStationPoint", false}}) {
        SCOPED_TRACE(c.tag);
        BoxCollider* zone = Zone(c.tag);
        Put(*zone, car.position());
        Steps(90);
        Put(*zone, Away());
        Steps(1);
        const float partial = hud->progressFill->fillAmount();
        // A second outside the zone: a mark left behind neither fills further nor drains.
        Steps(50);
        EXPECT_EQ(mark()->activeSelf(), !c.clearsMark);
        if (c.clearsMark) {
            EXPECT_EQ(partial, 0.0f);
        } else {
            EXPECT_NEAR(partial, 0.6f, 0.02f);
        }
        EXPECT_EQ(hud->progressFill->fillAmount(), partial);
        // The next hold starts from what the mark shows.
        Put(*zone, car.position());
        // A cleared mark needs the full hold of about 2.9 s. One left at 0.6 needs only the
        // missing 0.4, about 1.2 s. The tolerance of 0.08 s is four steps, which covers the one
        // lost on entering.
        const float expected = (c.clearsMark ? 1.0f : 1.0f - partial) / BusAI::FillPerSecond;
        EXPECT_NEAR(HoldUntilFired(*TriggerTypeOfTag(c.tag), 3.2f), expected, 0.08f);
        Put(*zone, Away());
        Steps(2);
    }
}

TEST_F(PointTriggers, RedLightZonesFineFrom125DegreesOn) {
    BoxCollider* zone = Zone("RedBrake");
    struct Case {
        float degrees;
        bool fines;
    };
    // The limit itself fines, and the side does not matter: 125 and -125 both do, 124 and -124 do
    // not.
    for (const Case& c : {Case{0, false}, Case{124, false}, Case{125, true}, Case{180, true}, Case{-125, true},
                          Case{-124, false}}) {
        SCOPED_TRACE(c.degrees);
        // Reset for each row, so an earlier fine cannot pass for this one.
        hud->showShtrafflag = false;
        hud->minusShtraf = 0;
        // Relative to the car, so a settled car's slight pitch cannot blur the limit.
        zone->transform().SetPositionAndRotation(
            car.position(), car.root->transform().rotation() * Quaternion::Euler(0, c.degrees, 0));
        // Three steps are 0.06 s: a fine needs no hold, unlike the points.
        Steps(3);
        EXPECT_EQ(hud->showShtrafflag, c.fines);
        EXPECT_EQ(hud->minusShtraf, c.fines ? catalog().PlayerCharI.RetLightPenalty : 0);
        Put(*zone, Away());
        Steps(2);
    }
}

TEST_F(PointTriggers, ContractEventsReopenThePointAndOutliveADestroyedCar) {
    BoxCollider* zone = Zone("ExitPoint");
    Put(*zone, car.position());
    ASSERT_LT(HoldUntilFired(ETriggerType::ExitPoint, 3.1f), 3.1f);

    hud->SettlementClosed.Invoke();
    EXPECT_FALSE(bus->onPoint);
    EXPECT_FALSE(bus->inTrigger);
    EXPECT_EQ(bus->curColl.get(), zone);  // only a taken contract forgets the zone

    // Set by hand, with no step before the check, so only the event can have cleared it.
    bus->onPoint = true;
    hud->ContractTaken.Invoke();
    EXPECT_FALSE(bus->onPoint);
    EXPECT_EQ(bus->curColl.get(), nullptr);

    bus->onPoint = true;
    hud->NeedsWindowClosed.Invoke();
    EXPECT_FALSE(bus->onPoint);

    // Still standing there, the point fires once more after a new hold.
    EXPECT_LT(HoldUntilFired(ETriggerType::ExitPoint, 3.1f), 3.1f);

    // A disabled component hears nothing; a destroyed one is never called (the sanitizer build watches this).
    bus->SetEnabled(false);
    // Set after disabling, so the flag surviving the event shows that the component no longer
    // listens.
    bus->onPoint = true;
    hud->ContractTaken.Invoke();
    EXPECT_TRUE(bus->onPoint);
    Destroy(car.root);
    Steps(1);
    hud->ContractTaken.Invoke();
    hud->SettlementClosed.Invoke();
    hud->NeedsWindowClosed.Invoke();
    EXPECT_EQ(hud->ContractTaken.subscriberCount(), 0);
}

TEST_F(PointTriggers, AZoneWithNoOwnerSaysSo) {
    LogCapture log;
    Destroy(&owner->gameObject());
    Steps(1);
    BoxCollider* zone = Zone("SpawnPoint");
    // A second zone of the same type shows that the message is given once per type, not once per
    // zone.
    BoxCollider* other = Zone("SpawnPoint");
    for (BoxCollider* stop : {zone, zone, other}) {
        Put(*stop, car.position());
        // 3.2 s, longer than a full hold. The hold completes and marks the point as used even with
        // no owner to answer.
        Steps(160);
        EXPECT_TRUE(bus->onPoint);
        Put(*stop, car.position() + Vector3(0, 0, 50));
        Steps(2);
    }
    // Once a run, not at every stop.
    EXPECT_EQ(log.Count("no owner opens the SpawnPoint point"), 1);
}

}  // namespace
}  // namespace jobstest
