// Food shops and motels on a real car: their zones open the driver's windows, a food purchase lets the point fire
// again, the job HUD's videos refill the meters, and either side may go first.
#include "JobsFixture.h"
#include "driver/NeedsRig.h"
#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "jobs/NeedsPoints.h"

namespace jobstest {
namespace {

class NeedsPointsTest : public JobsTest {
protected:
    NeedsPointsTest() {
        catalog().PlayerCharI.PlayerCharacter = {{"Mike", "Drivers/Mike", 0}};
        catalog().PlayerCharI.IntervalTime = 1000.0f;  // the meters hold still unless a test moves them
        hud = MakeHud();
        adverts = hud->NonRewardedAdRequested.Add([this] { ++advertCount; });
        {
            Engine::BuildScope hold(*Engine::Current());
            GameObject* manager = Make("GameManager", {});
            meters = manager->AddComponent<Rider_Parameters>();
            effects = manager->AddComponent<Rider_Parameters_Events>();
            manager->AddComponent<NeedsPoints>();
            GameObject* canvas = Make("NeedsCanvas", {});
            canvas->AddComponent<Canvas>();
            barrier = Make("Barrier", {});
            barrier->SetActive(false);
            meters->UIBarrier = barrier;
            BuildNeedsHud(canvas->transform(), *meters, *effects);
            effects->butSleepPlus = hud->butSleepPlus;
            effects->sprSleepPlus = hud->sprSleepPlus;
            effects->butHungryPlus = hud->butHungryPlus;
            effects->sprHungryPlus = hud->sprHungryPlus;
        }
        car = MakePlayerCar();
        Wallet::SetBalance(1000);
    }

    // Steps until the window shows, at most `seconds`; true when it did.
    bool HoldUntilShown(const GameObject& window, float seconds) {
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) {
            Steps(1);
            if (window.activeSelf()) return true;
        }
        return false;
    }

    BusController* hud = nullptr;
    Rider_Parameters* meters = nullptr;
    Rider_Parameters_Events* effects = nullptr;
    GameObject* barrier = nullptr;
    vehicletest::Car car;
    int advertCount = 0;
    Subscription adverts;
};

TEST_F(NeedsPointsTest, AHoldOnAFoodShopOrMotelOpensItsWindowAndDrivingOutClosesIt) {
    struct Case {
        const char* tag;
        GameObject* window;
    };
    for (const Case& c :
         {Case{"FoodShop", meters->FoodShopWindow.get()}, Case{"SleepPoint", meters->MotelWindow.get()}}) {
        SCOPED_TRACE(c.tag);
        LogCapture log;
        BoxCollider* zone = Zone(c.tag);
        Put(*zone, car.position());
        ASSERT_TRUE(HoldUntilShown(*c.window, 3.2f));
        EXPECT_TRUE(barrier->activeSelf());
        EXPECT_FALSE(log.Contains("no owner opens"));

        const int before = advertCount;
        Put(*zone, Away());
        Steps(2);
        EXPECT_FALSE(c.window->activeSelf());
        EXPECT_FALSE(barrier->activeSelf());
        EXPECT_EQ(advertCount, before + 1);

        // Driving through without stopping opens nothing, and leaving still asks for an advert.
        Put(*zone, car.position());
        Steps(20);
        Put(*zone, Away());
        Steps(2);
        EXPECT_FALSE(c.window->activeSelf());
        EXPECT_EQ(advertCount, before + 2);
        Destroy(&zone->gameObject());
        Steps(1);
    }
}

TEST_F(NeedsPointsTest, AfterFoodTheShopOpensAgainWhileTheCarStaysAfterSleepTheMotelDoesNot) {
    BoxCollider* shop = Zone("FoodShop");
    Put(*shop, car.position());
    ASSERT_TRUE(HoldUntilShown(*meters->FoodShopWindow, 3.2f));
    meters->BuyFood(2);
    EXPECT_FALSE(meters->FoodShopWindow->activeSelf());
    EXPECT_TRUE(HoldUntilShown(*meters->FoodShopWindow, 3.2f));
    Put(*shop, Away());
    Steps(2);

    BoxCollider* motel = Zone("SleepPoint");
    Put(*motel, car.position());
    ASSERT_TRUE(HoldUntilShown(*meters->MotelWindow, 3.2f));
    meters->BuySleep(2);
    EXPECT_FALSE(meters->MotelWindow->activeSelf());
    EXPECT_FALSE(HoldUntilShown(*meters->MotelWindow, 6.0f));
}

TEST_F(NeedsPointsTest, AWatchedVideoFillsItsMeterAndEndsItsEffect) {
    meters->SetSleep(0.0f);
    meters->SetHungry(0.0f);
    ASSERT_TRUE(hud->butSleepPlus->activeSelf());
    ASSERT_TRUE(hud->sprHungryPlus->activeSelf());

    hud->SleepPlusWatchVideo_Click();
    ServiceQueue::Main().Pump();
    EXPECT_FLOAT_EQ(meters->Sleep(), 12.5f);  // the catalog's full meter
    EXPECT_FALSE(effects->_sleep);
    EXPECT_FALSE(hud->butSleepPlus->activeSelf());

    hud->HungryPlusWatchVideo_Click();
    ServiceQueue::Main().Pump();
    EXPECT_FLOAT_EQ(meters->Hungry(), 7.5f);
    EXPECT_FALSE(effects->_hungry);
}

TEST_F(NeedsPointsTest, EitherSideMayGoFirst) {
    // A car that is gone while its window is open is not told when the window closes; the HUD's event is.
    BoxCollider* shop = Zone("FoodShop");
    Put(*shop, car.position());
    ASSERT_TRUE(HoldUntilShown(*meters->FoodShopWindow, 3.2f));
    int reopened = 0;
    Subscription heard = hud->NeedsWindowClosed.Add([&] { ++reopened; });
    Destroy(car.root);
    Steps(1);
    meters->BuyFood(2);
    EXPECT_EQ(reopened, 1);

    // With the meters gone the points have no owner again, and the HUD's refills reach nobody.
    vehicletest::Car next = MakeCar("NextCar", {0, 0, 20});
    next.root->SetTag("Player");
    AttachJobsToPlayerCar(*next.root);
    Destroy(&meters->gameObject());
    Steps(1);
    LogCapture log;
    Put(*shop, next.position());
    Steps(160);
    EXPECT_EQ(log.Count("no owner opens the FoodPoint point"), 1);
    hud->SleepRefilled.Invoke(12.5f);
    hud->HungerRefilled.Invoke(7.5f);
}

}  // namespace
}  // namespace jobstest
