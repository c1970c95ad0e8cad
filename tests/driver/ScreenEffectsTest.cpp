// The screen effects of empty meters: when they start and stop, the refill offers they bring up, the overlays'
// rhythm, and hunger giving way to sleep.
#include <algorithm>

#include "DriverFixture.h"
#include "platform/core/GameObject.h"

namespace drivertest {
namespace {

// Drives empty meters through the real setters and watches what the effects component makes of
// them: overlays, refill buttons, offer windows and the saved offer count. A test builds the
// scene, writes 0 to a meter to start its effect, then steps the engine and reads the overlay's
// alpha frame by frame. Meters are saved when their object is destroyed, so tests that rebuild the
// scene in a loop save fresh values before each build.
class ScreenEffects : public DriverTest {
protected:
    // The lowest and highest alpha the overlay shows over `seconds`, frame by frame.
    struct Span {
        // Both start outside the alpha range, so the first frame replaces them; a watch of no
        // frames returns them unchanged.
        float low = 1e9f, high = -1e9f;
    };
    // Samples after each 0.02 s frame, so the alpha held before the call does not count. Adding
    // 0.5 rounds the frame count, so 1.2 s gives 60 frames even if the division lands just below.
    Span Watch(const Sprite& overlay, double seconds) {
        Span span;
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) {
            engine.Frame(0.02);
            span.low = std::min(span.low, overlay.alpha());
            span.high = std::max(span.high, overlay.alpha());
        }
        return span;
    }
    static int Offers() { return PlayerPrefs::GetInt(keys::AdOffersShown, 0); }
};

TEST_F(ScreenEffects, AnEmptyMeterStartsItsEffectOnceWithItsRefillOfferAndARiseEndsIt) {
    // Each row reaches its meter, flag, objects and overlay through member pointers, so both
    // effects go through identical steps.
    struct Case {
        const char* meter;
        void (Rider_Parameters::*set)(float);
        bool Rider_Parameters_Events::*running;
        GameObject* Needs::*button;
        GameObject* Needs::*offer;
        Sprite& (Needs::*overlay)() const;
    };
    const Case cases[] = {
        {"sleep", &Rider_Parameters::SetSleep, &Rider_Parameters_Events::_sleep, &Needs::sleepButton,
         &Needs::sleepOffer, &Needs::blackout},
        {"hunger", &Rider_Parameters::SetHungry, &Rider_Parameters_Events::_hungry, &Needs::hungryButton,
         &Needs::hungryOffer, &Needs::hallucination},
    };
    const Needs needs = Build();
    // Hunger shows only while sleep is not empty. The sleep row ends with sleep full at 8, and the
    // hunger row's 5.5 s take at most a few ticks of 1.5 from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meter);
        Rider_Parameters& m = *needs.meters;
        const int offers = Offers();
        (m.*c.set)(0.0f);
        EXPECT_TRUE(needs.effects->*c.running);
        EXPECT_TRUE((needs.*c.button)->activeSelf());
        EXPECT_TRUE((needs.*c.offer)->activeSelf());
        EXPECT_EQ(Offers(), offers + 1);
        Seconds(0.5);
        EXPECT_GT((needs.*c.overlay)().alpha(), 0.0f);

        // Staying empty (every tick writes 0 again) counts no further offer.
        (m.*c.set)(0.0f);
        Seconds(4.0);
        EXPECT_EQ(Offers(), offers + 1);

        (m.*c.set)(100.0f);
        // The write of 100 is cut to the meter's maximum; what ends the effect is the rise from 0,
        // within the call and without a frame.
        EXPECT_FALSE(needs.effects->*c.running);
        EXPECT_EQ((needs.*c.overlay)().alpha(), 0.0f);
        EXPECT_FALSE((needs.*c.button)->activeSelf());
        EXPECT_TRUE((needs.*c.offer)->activeSelf());  // the offer window waits for its own buttons
        Seconds(1.0);  // the effect is over, not paused
        EXPECT_EQ((needs.*c.overlay)().alpha(), 0.0f);
    }
}

TEST_F(ScreenEffects, TheThirdRefillOfferOfTheGameShowsThePreOfferWindowUnlessItWasTurnedOff) {
    struct Case {
        int offersBefore;
        const char* noMore;
        bool shown;
    };
    // The offer being made counts too: 2 before makes this the third and shows the window, 1
    // before makes it the second and does not. The last row still counts its offer with the window
    // turned off.
    for (const Case& c : {Case{0, "false", false}, Case{1, "false", false}, Case{2, "false", true},
                          Case{7, "false", true}, Case{7, "true", false}}) {
        SCOPED_TRACE(c.offersBefore);
        PlayerPrefs::SetInt(keys::AdOffersShown, c.offersBefore);
        PlayerPrefs::SetString(keys::NoMoreAdOffers, c.noMore);
        // The previous row left sleep saved at 0, which would bring up an offer during the build
        // and put the count one too high.
        SaveMeters(10.0f, 8.0f);
        const Needs needs = Build();
        needs.meters->SetSleep(0.0f);
        EXPECT_EQ(Offers(), c.offersBefore + 1);
        EXPECT_EQ(needs.preOffer().activeSelf(), c.shown);
        needs.effects->ClosePreOfferWindow();
        EXPECT_FALSE(needs.preOffer().activeSelf());
        engine.Destroy(&needs.meters->gameObject());
        Frames(1);
    }
}

TEST_F(ScreenEffects, OverlaysFadeInTenthsToExactlyFullAndBackToExactlyClear) {
    catalog().LoseParamPerTime = 0.0f;  // no meter empties by itself meanwhile
    struct Case {
        const char* meter;
        void (Rider_Parameters::*set)(float);
        Sprite& (Needs::*overlay)() const;
    };
    for (const Case& c : {Case{"sleep", &Rider_Parameters::SetSleep, &Needs::blackout},
                          Case{"hunger", &Rider_Parameters::SetHungry, &Needs::hallucination}}) {
        SCOPED_TRACE(c.meter);
        SaveMeters(10.0f, 8.0f);  // the last scene saved its empty meter
        const Needs needs = Build();
        // Eyelid steps of 0.1 s, shut 3 s, then 5 s until the next.
        Random::PushForcedFloat(0.1f);
        Random::PushForcedInt(3);
        Random::PushForcedInt(5);
        (needs.meters->*c.set)(0.0f);
        const Sprite& overlay = (needs.*c.overlay)();
        // Counted from the write: closing ends near 1.0 s, the lids stay shut until about 4.0, are
        // open by about 5.0, and the next closing starts near 10.0. The watches end at 1.2, 3.8,
        // 5.4, 9.9 and 11.4 s, clear of those changes.
        const Span closing = Watch(overlay, 1.2);
        // Exact on purpose: ten float additions of 0.1 give 1.0000001, which this comparison
        // rejects.
        EXPECT_EQ(closing.high, 1.0f);  // neither short of it nor a hair past it
        const Span shut = Watch(overlay, 2.6);
        EXPECT_EQ(shut.low, 1.0f);
        const Span opening = Watch(overlay, 1.6);
        EXPECT_EQ(opening.low, 0.0f);  // and never below clear
        EXPECT_EQ(overlay.alpha(), 0.0f);
        const Span pause = Watch(overlay, 4.5);
        EXPECT_EQ(pause.high, 0.0f);
        EXPECT_GT(Watch(overlay, 1.5).high, 0.0f);  // the next one
        engine.Destroy(&needs.meters->gameObject());
        Frames(1);
    }
}

TEST_F(ScreenEffects, HungerHallucinationsWaitWhileTheDriverNodsOffAndComeBackAfter) {
    catalog().LoseParamPerTime = 0.0f;  // the meters stay where the test puts them
    const Needs needs = Build();
    needs.meters->SetSleep(0.0f);
    needs.meters->SetHungry(0.0f);
    ASSERT_TRUE(needs.effects->_hungry);
    // The flag above says hunger's effect is on, yet its overlay stays clear for a whole minute
    // while sleep is empty.
    EXPECT_EQ(Watch(needs.hallucination(), 60.0).high, 0.0f);

    // Hunger is not written again here: raising sleep alone lets the waiting effect show.
    needs.meters->SetSleep(4.0f);
    EXPECT_GT(Watch(needs.hallucination(), 15.0).high, 0.0f);
}

TEST_F(ScreenEffects, AMeterSavedEmptyStartsItsEffectAtOnceWhicheverComponentStartsFirst) {
    for (bool effectsFirst : {false, true}) {
        SCOPED_TRACE(effectsFirst);
        PlayerPrefs::SetInt(keys::AdOffersShown, 0);
        SaveMeters(0.0f, 8.0f);
        // With the meters starting first, the empty state may be announced before the effects
        // listen; with the effects first, they may hear it and also find it. Exactly one offer is
        // expected in both orders.
        const Needs needs = Build(effectsFirst);
        EXPECT_TRUE(needs.effects->_hungry);
        EXPECT_FALSE(needs.effects->_sleep);
        EXPECT_TRUE(needs.hungryButton->activeSelf());
        EXPECT_EQ(Offers(), 1);
        engine.Destroy(&needs.meters->gameObject());
        Frames(1);
    }
}

TEST_F(ScreenEffects, AnEffectsComponentThatIsGoneHearsNothing) {
    const Needs needs = Build();
    // Only the component goes; the meters live on and still announce their writes of 0. The frame
    // lets the destruction finish before the subscribers are counted.
    engine.Destroy(needs.effects);
    Frames(1);
    EXPECT_FALSE(Rider_Parameters_Events::Instance);
    EXPECT_EQ(needs.meters->SleepLowLvl.subscriberCount(), 0);
    needs.meters->SetSleep(0.0f);
    needs.meters->SetHungry(0.0f);
    EXPECT_EQ(Offers(), 0);
    EXPECT_FALSE(needs.sleepButton->activeSelf());
}

}  // namespace
}  // namespace drivertest
