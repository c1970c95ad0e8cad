// The driver's meters: draining, the setters' events, loading and saving, and buying food and sleep.
#include <cmath>
#include <limits>
#include <vector>

#include "DriverFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace drivertest {
namespace {

class Meters : public DriverTest {};

TEST_F(Meters, DrainByTheCatalogAmountEveryIntervalFromTheFirstFrame) {
    const Needs needs = Build();
    Rider_Parameters& m = *needs.meters;
    EXPECT_EQ(m.Name, Character);
    // A fresh store starts both full, and the first tick comes at once.
    EXPECT_FLOAT_EQ(m.Hungry(), 8.5f);
    EXPECT_FLOAT_EQ(m.Sleep(), 6.5f);
    EXPECT_FLOAT_EQ(m.HungryBar->value(), 0.85f);
    EXPECT_FLOAT_EQ(m.SleepBar->value(), 6.5f / 8.0f);
    EXPECT_FLOAT_EQ(m.HungrySlider->maxValue(), 10.0f);
    EXPECT_FLOAT_EQ(m.SleepSlider->maxValue(), 8.0f);
    EXPECT_FLOAT_EQ(m.SleepSlider->value(), 6.5f);

    Seconds(1.9);
    EXPECT_FLOAT_EQ(m.Hungry(), 8.5f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(m.Hungry(), 7.0f);
    EXPECT_FLOAT_EQ(m.Sleep(), 5.0f);
    Seconds(2.0);
    EXPECT_FLOAT_EQ(m.Hungry(), 5.5f);
    EXPECT_FLOAT_EQ(m.HungryBar->value(), 0.55f);

    // Drained to the bottom, they stay there.
    Seconds(20.0);
    EXPECT_EQ(m.Hungry(), 0.0f);
    EXPECT_EQ(m.Sleep(), 0.0f);
    EXPECT_EQ(m.SleepBar->value(), 0.0f);
}

TEST_F(Meters, AreReadUnderTheFirstCharactersNameAndSavedOnEverySaveRequestAndOnDestroy) {
    SaveMeters(4.0f, 0.5f);
    const Needs needs = Build();
    EXPECT_FLOAT_EQ(needs.meters->Hungry(), 2.5f);
    EXPECT_EQ(needs.meters->Sleep(), 0.0f);

    // A pause asks the job HUD to save: a game killed in the background afterwards keeps these.
    needs.meters->SetHungry(6.0f);
    jobHud->SavePrefs.Invoke();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CharacterHunger(Character)), 6.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CharacterSleep(Character), -1.0f), 0.0f);

    needs.meters->SetSleep(3.0f);
    engine.Destroy(&needs.meters->gameObject());
    Frames(1);
    EXPECT_FALSE(Rider_Parameters::Instance);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CharacterSleep(Character)), 3.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::CharacterHunger("Anna")));
    // The save request of a later scene no longer reaches them.
    EXPECT_EQ(jobHud->SavePrefs.subscriberCount(), 0);
}

TEST_F(Meters, MetersThatNeverStartedDoNotOverwriteTheSavedOnes) {
    SaveMeters(4.0f, 5.0f);
    {
        Engine::BuildScope hold(engine);
        engine.CreateObject("GameManager")->AddComponent<Rider_Parameters>()->SetEnabled(false);
    }
    Frames(1);
    ASSERT_TRUE(Rider_Parameters::Instance);  // awake, but a disabled component never starts
    engine.Destroy(&Rider_Parameters::Instance->gameObject());
    Frames(1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CharacterHunger(Character)), 4.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CharacterSleep(Character)), 5.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::CharacterHunger("")));  // nor under a name never read
}

TEST_F(Meters, ARiseIsAnnouncedBeforeItIsStoredAndEveryWriteOfZeroAsEmpty) {
    const Needs needs = Build();
    Rider_Parameters& m = *needs.meters;
    std::vector<float> risesFrom;  // the value the meter still held when the rise was announced
    int empties = 0;
    Subscription rise = m.HungryNormalLvl.Add([&] { risesFrom.push_back(m.Hungry()); });
    Subscription empty = m.HungryLowLvl.Add([&] { ++empties; });

    struct Case {
        float write, stored;
        bool rise;
        int empties;  // counted so far
    };
    const Case cases[] = {
        {4.0f, 4.0f, false, 0},  {6.0f, 6.0f, true, 0},   {15.0f, 10.0f, true, 0},
        {-3.0f, 0.0f, false, 1}, {0.0f, 0.0f, false, 2},  // empty again on every write of 0
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 2},
        {0.5f, 0.5f, true, 2},
    };
    float before = m.Hungry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        risesFrom.clear();
        m.SetHungry(c.write);
        EXPECT_FLOAT_EQ(m.Hungry(), c.stored);
        EXPECT_FLOAT_EQ(m.HungryBar->value(), c.stored / 10.0f);
        EXPECT_FLOAT_EQ(m.HungrySlider->value(), c.stored);
        ASSERT_EQ(risesFrom.size(), c.rise ? 1u : 0u);
        if (c.rise) EXPECT_FLOAT_EQ(risesFrom.front(), before);
        EXPECT_EQ(empties, c.empties);
        before = m.Hungry();
    }
}

TEST_F(Meters, OffersArePricedByTheUnitAndTheirButtonsBuyTheirUnits) {
    const Needs needs = Build();
    Rider_Parameters& m = *needs.meters;
    ASSERT_EQ(m.MenuPositionPrice.size(), 3u);
    ASSERT_EQ(m.MotelPositionPrice.size(), 3u);
    const char* foodPrices[] = {"60", "150", "300"};
    const char* motelPrices[] = {"80", "200", "400"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.MenuPositionPrice[i].PriceText->text(), foodPrices[i]);
        EXPECT_EQ(m.MotelPositionPrice[i].PriceText->text(), motelPrices[i]);
    }

    Wallet::SetBalance(1000);
    m.SetHungry(1.0f);
    m.OpenFoodWindow();
    m.MenuPositionPrice[1].PositionButton->Click();  // lunch: 5 units
    EXPECT_FLOAT_EQ(m.Hungry(), 6.0f);
    EXPECT_EQ(Wallet::Balance(), 850);
}

TEST_F(Meters, FoodIsBoughtOnlyWithTheMoneyAndTheWindowClosesEitherWay) {
    const Needs needs = Build();
    Rider_Parameters& m = *needs.meters;
    int closed = 0;
    Subscription close = m.Close.Add([&] { ++closed; });
    struct Case {
        int32_t balance;
        int units;
        float hunger, balanceAfter;
    };
    const Case cases[] = {
        {300, 2, 4.0f, 240},   // 2 units at 30
        {150, 5, 7.0f, 0},     // exactly the price
        {149, 5, 2.0f, 149},   // a unit short: nothing bought
        {300, 10, 10.0f, 0},   // more than fits: full, and charged in full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        m.SetHungry(2.0f);
        Wallet::SetBalance(c.balance);
        m.OpenFoodWindow();
        EXPECT_TRUE(needs.food().activeSelf());
        EXPECT_TRUE(needs.barrier->activeSelf());
        const int adverts = jobHud->adverts, closes = closed;

        m.BuyFood(c.units);
        EXPECT_FLOAT_EQ(m.Hungry(), c.hunger);
        EXPECT_EQ(Wallet::Balance(), c.balanceAfter);
        EXPECT_FALSE(needs.food().activeSelf());
        EXPECT_FALSE(needs.barrier->activeSelf());
        EXPECT_EQ(closed, closes + 1);  // the food point may fire again
        EXPECT_EQ(jobHud->adverts, adverts + 1);
    }
}

TEST_F(Meters, SleepWithoutTheMoneyChangesNothingAndWithItBlacksTheViewOutForItsUnits) {
    const Needs needs = Build();
    Rider_Parameters& m = *needs.meters;
    int closed = 0;
    Subscription close = m.Close.Add([&] { ++closed; });
    m.SetSleep(3.0f);
    Wallet::SetBalance(79);  // a nap is 2 x 40
    m.OpenMotelWindow();
    m.BuySleep(2);
    EXPECT_TRUE(needs.motel().activeSelf());
    EXPECT_TRUE(needs.barrier->activeSelf());
    EXPECT_FLOAT_EQ(m.Sleep(), 3.0f);
    EXPECT_EQ(Wallet::Balance(), 79);
    EXPECT_EQ(jobHud->adverts, 0);

    Wallet::SetBalance(80);
    m.BuySleep(2);
    EXPECT_FALSE(needs.motel().activeSelf());
    EXPECT_FALSE(needs.barrier->activeSelf());
    EXPECT_EQ(closed, 0);  // the motel point does not fire again while the car stays
    EXPECT_EQ(jobHud->adverts, 1);
    EXPECT_FLOAT_EQ(m.Sleep(), 5.0f);
    EXPECT_EQ(Wallet::Balance(), 0);

    // The eyes close in ten steps of 0.1 s, stay shut a second per unit and open in steps of 0.15 s.
    Sprite& view = needs.blackout();
    Seconds(0.5);
    EXPECT_GT(view.alpha(), 0.3f);
    EXPECT_LT(view.alpha(), 0.8f);
    Seconds(0.8);
    EXPECT_EQ(view.alpha(), 1.0f);
    Seconds(1.6);  // 2.9 s
    EXPECT_EQ(view.alpha(), 1.0f);
    Seconds(0.9);
    EXPECT_GT(view.alpha(), 0.0f);
    EXPECT_LT(view.alpha(), 1.0f);
    Seconds(1.4);
    EXPECT_EQ(view.alpha(), 0.0f);
}

TEST_F(Meters, LeavingAZoneWithNoWindowOpenStillAsksForAnAdvertAndLeavesTheBarrier) {
    const Needs needs = Build();
    needs.barrier->SetActive(true);  // another job's window is up
    needs.meters->CloseWindows(false);
    EXPECT_EQ(jobHud->adverts, 1);
    EXPECT_TRUE(needs.barrier->activeSelf());
}

TEST_F(Meters, ThePreOfferToggleTurnsThatWindowOffForGood) {
    const Needs needs = Build();
    Toggle& toggle = *needs.effects->OfferToggle;
    toggle.SetIsOn(true);
    EXPECT_EQ(PlayerPrefs::GetString(keys::NoMoreAdOffers), "true");
    toggle.SetIsOn(false);
    EXPECT_EQ(PlayerPrefs::GetString(keys::NoMoreAdOffers), "false");
}

}  // namespace
}  // namespace drivertest
