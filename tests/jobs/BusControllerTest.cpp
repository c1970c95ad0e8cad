// The job HUD: fines and their banner, the rewarded refills, the save request and the HUD texts.
#include "JobsFixture.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace jobstest {
namespace {

// Checks the job HUD without a car. A fine sets its amount and raises a banner whose clock runs
// with the steps; the money goes when the banner ends after 15 seconds, or earlier if the HUD is
// destroyed. A watch button hides its offer, asks for a pause and calls an ad network, whose
// answer waits in a service queue until the test pumps it, and only a finished video grants the
// refill. The tests count the HUD's events through Subscription objects, which must stay alive for
// the counters to run.
class JobHud : public JobsTest {
protected:
    JobHud() {
        hud = MakeHud();
        Wallet::SetBalance(1000);
    }
    // Whole seconds of steps, counted as the banner counts them.
    void Seconds(float s) { Steps(int(s / 0.02f + 0.5f)); }
    std::string Text(const Ref<Label>& label) const { return label ? label->text() : "<none>"; }

    BusController* hud = nullptr;
};

TEST_F(JobHud, TextsComeFromTheLocalisationTable) {
    EXPECT_EQ(Text(hud->labMarsrut), "Route №1");
    EXPECT_EQ(hud->shtr2, "Car crash");
    EXPECT_EQ(hud->shtr4, "Red light");
    EXPECT_EQ(Text(hud->labWatch2), "Watch");
    EXPECT_EQ(Text(hud->labText1), Localizator::NotFoundText("Low_gasoline"));  // a key the table lacks
}

TEST_F(JobHud, EachFineTypeNamesItsCatalogAmount) {
    struct Case {
        int type;
        const std::string* name;
        int32_t amount;
        const char* shown;
    };
    const PlayerCharacterInfo& ch = catalog().PlayerCharI;
    // Type 2 is fixed at 125; the other amounts come from the catalog. All five differ, so a
    // mix-up of types shows.
    const Case cases[] = {
        {0, &hud->shtr1, ch.PeopleKillPenalty, "-1001$"}, {1, &hud->shtr2, ch.HitCarPenalty, "-502$"},
        {2, &hud->shtr3, 125, "-125$"},                     {3, &hud->shtr4, ch.RetLightPenalty, "-103$"},
        {4, &hud->shtr5, ch.SpeedCamPenalty, "-504$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // No steps run here, so the previous banner is still up and its flag has to be lowered by
        // hand.
        hud->showShtrafflag = false;
        hud->showShtraf(c.type);
        EXPECT_TRUE(hud->showShtrafflag);
        EXPECT_EQ(hud->minusShtraf, c.amount);
        EXPECT_EQ(Text(hud->labShtrafValue), c.shown);
        EXPECT_EQ(Text(hud->labTypeShtraf), *c.name);
    }
    for (int unknown : {-1, 5}) {
        hud->showShtrafflag = false;
        hud->showShtraf(unknown);
        EXPECT_FALSE(hud->showShtrafflag) << unknown;
        // An unknown type changes nothing: the amount is still that of type 4, the last valid one
        // shown.
        EXPECT_EQ(hud->minusShtraf, ch.SpeedCamPenalty);
    }
}

TEST_F(JobHud, APedestrianFineLowersKarmaAtOnce) {
    catalog().EnemyI.SetPlayerKarma(40);
    hud->showShtraf(BusController::FinePedestrian);
    // The pedestrian fine takes 15 points: 40 becomes 25, and the new value is saved at the same
    // moment.
    EXPECT_FLOAT_EQ(catalog().EnemyI.PlayerKarma(), 25);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::Karma), 25);
    EXPECT_EQ(Wallet::Balance(), 1000);  // the money only when the banner ends
}

TEST_F(JobHud, TheBannerFadesInAndOutAndChargesWhenItEnds) {
    int adverts = 0;
    Subscription advert = hud->NonRewardedAdRequested.Add([&] { ++adverts; });
    hud->showShtraf(BusController::FineVehicle);
    Seconds(5);
    EXPECT_TRUE(hud->sprShtrafi->activeSelf());
    EXPECT_NEAR(hud->uisprShtrafi->alpha(), 1.0f, 0.01f);
    // 14.8 s in all: just short of the end, nearly transparent and not yet charged.
    Seconds(9.8f);
    EXPECT_TRUE(hud->showShtrafflag);
    EXPECT_EQ(Wallet::Balance(), 1000);
    EXPECT_LT(hud->uisprShtrafi->alpha(), 0.05f);
    Seconds(0.4f);
    EXPECT_FALSE(hud->showShtrafflag);
    EXPECT_EQ(Wallet::Balance(), 1000 - 502);
    EXPECT_EQ(adverts, 1);
    EXPECT_TRUE(hud->goUp2);
    Steps(1);
    EXPECT_FALSE(hud->sprShtrafi->activeSelf());
    Seconds(20);
    EXPECT_EQ(Wallet::Balance(), 1000 - 502);  // charged once
}

TEST_F(JobHud, ASecondFineWithin15SecondsReplacesTheFirstAndKeepsThePhase) {
    hud->showShtraf(BusController::FineVehicle);
    Seconds(6);
    hud->showShtraf(BusController::FineRedLight);
    // 6 + 8.8 = 14.8 s since the first fine. The second one does not restart the clock, and at the
    // end 103 is taken while the replaced 502 is never charged.
    Seconds(8.8f);
    EXPECT_EQ(Wallet::Balance(), 1000);
    Seconds(0.4f);  // 15 s after the first fine
    EXPECT_FALSE(hud->showShtrafflag);
    EXPECT_EQ(Wallet::Balance(), 1000 - 103);
}

TEST_F(JobHud, FinesNeverTakeTheBalanceBelowZero) {
    Wallet::SetBalance(300);
    hud->showShtraf(BusController::FineSpeedCam);
    Seconds(15.2f);
    EXPECT_EQ(Wallet::Balance(), 0);
}

TEST_F(JobHud, LeavingTheSceneMidBannerStillCharges) {
    hud->showShtraf(BusController::FineSpeedCam);
    Seconds(3);
    // Three seconds in, the banner would run for another 12. Destroying the HUD settles the open
    // fine at once, so leaving the scene does not cancel it.
    Destroy(hudObject);
    Steps(1);
    EXPECT_EQ(BusController::Instance.get(), nullptr);
    EXPECT_EQ(Wallet::Balance(), 1000 - 504);
}

TEST_F(JobHud, SaveRequestReachesItsSubscribersOnly) {
    int saves = 0;
    Subscription save = hud->SavePrefs.Add([&] { ++saves; });
    hud->SaveLFuelLevelAndCrashMesh();
    // Ends the subscription, so the second request reaches nobody and the count stays 1.
    save.Reset();
    hud->SaveLFuelLevelAndCrashMesh();
    EXPECT_EQ(saves, 1);
}

TEST_F(JobHud, RewardedRefillsGrantOnlyAFinishedVideo) {
    struct Refill {
        const char* name;
        const char* watch;  // called by name, as its button calls it
        Ref<GameObject> BusController::*offer;
        Ref<GameObject> BusController::*granted;
        bool BusController::*flag;
        Ref<GameObject> BusController::*button;  // hidden by a granted reward, or null
    };
    const Refill refills[] = {
        {"fuel", "GasolinePlusWatchVideo_Click", &BusController::sprGasolinePlus,
         &BusController::sprGiveFullBak, &BusController::clickingToWatch, nullptr},
        {"repair", "RemontPlusWatchVideo_Click", &BusController::sprRemontPlus,
         &BusController::sprFullRemont, &BusController::clickingToWatch1, nullptr},
        {"sleep", "SleepPlusWatchVideo_Click", &BusController::sprSleepPlus,
         &BusController::sprFullSleep, &BusController::clickingToWatch2, &BusController::butSleepPlus},
        {"hunger", "HungryPlusWatchVideo_Click", &BusController::sprHungryPlus,
         &BusController::sprFullHungry, &BusController::clickingToWatch3, &BusController::butHungryPlus},
    };
    int repairs = 0, pauses = 0, reloads = 0;
    float sleep = 0, hunger = 0;
    Subscription s1 = hud->FullRemontRequested.Add([&] { ++repairs; });
    Subscription s2 = hud->SleepRefilled.Add([&](float v) { sleep = v; });
    Subscription s3 = hud->HungerRefilled.Add([&](float v) { hunger = v; });
    Subscription s4 = hud->PauseRequested.Add([&] { ++pauses; });
    Subscription s5 = hud->RewardedVideoReloadRequested.Add([&] { ++reloads; });

    for (RewardedOutcome outcome : {RewardedOutcome::Finished, RewardedOutcome::Failed, RewardedOutcome::Skipped}) {
        for (const Refill& r : refills) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(int(outcome)));
            const bool finished = outcome == RewardedOutcome::Finished;
            // Leftovers of an earlier reward, which a failed video takes back.
            hud->*r.flag = !finished;
            (hud->*r.granted)->SetActive(!finished);
            // An earlier finished round hid this button; it must be active again for the check
            // below to mean anything.
            if (r.button) (hud->*r.button)->SetActive(true);
            (hud->*r.offer)->SetActive(true);
            repairs = pauses = reloads = 0;
            sleep = hunger = 0;
            Ads::SimulatedPrimary()->SetNextRewarded(outcome);
            LogCapture log;

            ASSERT_TRUE(hud->classInfo().Call(hud, r.watch, {}));
            EXPECT_FALSE((hud->*r.offer)->activeSelf());
            EXPECT_EQ(pauses, 1);
            // Up to here only the click has acted. The video's answer arrives with this pump, so
            // the grant is checked after it.
            ServiceQueue::Main().Pump();

            EXPECT_EQ(hud->*r.flag, finished);
            EXPECT_EQ((hud->*r.granted)->activeSelf(), finished);
            if (r.button) {
                EXPECT_EQ((hud->*r.button)->activeSelf(), !finished);
            }
            // The flag identifies the refill, so these lines also check that one refill does not
            // set off the events of another.
            EXPECT_EQ(repairs, finished && r.flag == &BusController::clickingToWatch1 ? 1 : 0);
            EXPECT_EQ(sleep, finished && r.flag == &BusController::clickingToWatch2 ? 12.5f : 0.0f);
            EXPECT_EQ(hunger, finished && r.flag == &BusController::clickingToWatch3 ? 7.5f : 0.0f);
            EXPECT_EQ(reloads, finished ? 1 : 0);
            const char* result = finished ? "Finished" : outcome == RewardedOutcome::Failed ? "Failed" : "Skipped";
            EXPECT_EQ(log.Count(std::string("Ads finished with result: ") + result), 1);
        }
    }
    // Three outcomes times four refills. A failed or skipped video is an answer, so the secondary
    // network is not asked.
    EXPECT_EQ(Ads::SimulatedPrimary()->Count("rewarded"), 12);
    EXPECT_EQ(Ads::SimulatedSecondary()->Count("rewarded"), 0);
}

TEST_F(JobHud, TheSecondaryNetworkStandsInAndWithNeitherNothingIsGranted) {
    int pauses = 0;
    Subscription pause = hud->PauseRequested.Add([&] { ++pauses; });
    // Unavailable, unlike Failed, passes the request on to the secondary network.
    Ads::SimulatedPrimary()->SetNextRewarded(RewardedOutcome::Unavailable);
    hud->GasolinePlusWatchVideo_Click();
    ServiceQueue::Main().Pump();
    EXPECT_EQ(Ads::SimulatedSecondary()->Count("rewarded"), 1);
    EXPECT_TRUE(hud->clickingToWatch);
    EXPECT_TRUE(hud->sprGiveFullBak->activeSelf());

    hud->clickingToWatch = false;
    hud->sprGiveFullBak->SetActive(false);
    Ads::SimulatedSecondary()->SetNextRewarded(RewardedOutcome::Unavailable);
    hud->sprGasolinePlus->SetActive(true);
    hud->GasolinePlusWatchVideo_Click();
    ServiceQueue::Main().Pump();
    EXPECT_FALSE(hud->sprGasolinePlus->activeSelf());
    EXPECT_FALSE(hud->clickingToWatch);
    EXPECT_FALSE(hud->sprGiveFullBak->activeSelf());
    EXPECT_EQ(pauses, 2);
    // An unavailable network records no request, so the single one is the video that the first
    // click played. The second click still hid the offer and asked for a pause.
    EXPECT_EQ(Ads::SimulatedPrimary()->Count("rewarded") + Ads::SimulatedSecondary()->Count("rewarded"), 1);
}

TEST_F(JobHud, AVideoAnsweringAfterTheHudIsGoneIsDropped) {
    // Declared before the network that uses it; Ads::Reset at the end removes that network before
    // this queue goes out of scope.
    ServiceQueue held;  // answers only when the test pumps it
    Ads::Install(std::make_unique<SimulatedAdNetwork>("held", held), nullptr);
    hud->RemontPlusWatchVideo_Click();
    Destroy(hudObject);
    Steps(1);
    LogCapture log;
    // The answer is delivered, hence the 1, but its HUD is gone, so no result may be logged.
    EXPECT_EQ(held.Pump(), 1);
    EXPECT_FALSE(log.Contains("Ads finished with result"));
    Ads::Reset();
}

}  // namespace
}  // namespace jobstest
