/*
 * Exercises calls scheduled by method name on a component: one-off, repeating, cancelled and
 * refused ones. The names are those Caller registers in Reflect, and its counter shows how many
 * calls have come due as the engine is run forward.
 */
#include "EngineFixture.h"

namespace enginetest {
namespace {

using DelayedCalls = EngineTest;

struct Caller : Component {
    int pings = 0;
    void Ping() { ++pings; }
    void TakesInt(int) {}
    static void Reflect(ClassBuilder<Caller>& c) {
        c.Method("Ping", &Caller::Ping);
        c.Method("TakesInt", &Caller::TakesInt);
    }
};

TEST_F(DelayedCalls, InvokeRunsOnceAfterItsDelay) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->Invoke("Ping", 1.0f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // Stops just short of the one-second delay; the next run carries it to about 1.03 s.
    engine.RunFor(0.98);
    EXPECT_EQ(c->pings, 0);
    engine.RunFor(0.05);
    EXPECT_EQ(c->pings, 1);
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(DelayedCalls, RepeatingCallsKeepTheirRateCatchUpAndCancel) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->InvokeRepeating("Ping", 0.5f, 0.25f);
    engine.RunFor(1.51);  // 0.5, 0.75, ..., 1.5
    EXPECT_EQ(c->pings, 5);
    c->CancelInvoke("Ping");
    engine.RunFor(1);
    EXPECT_EQ(c->pings, 5);
    c->InvokeRepeating("Ping", 0, 0.125f);
    engine.Frame(0.25);  // one frame owing three calls: now, +0.125 and +0.25
    EXPECT_EQ(c->pings, 8);
}

TEST_F(DelayedCalls, SurviveDeactivationFreezeWhenPausedAndEndOnDestroy) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    c->Invoke("Ping", 0.5f);
    c->gameObject().SetActive(false);
    Time::SetTimeScale(0);
    engine.RunFor(2);
    EXPECT_EQ(c->pings, 0);
    Time::SetTimeScale(1);
    // With time frozen, the two seconds above used up none of the delay. The call now comes due
    // although the object is still inactive.
    engine.RunFor(0.6);
    EXPECT_EQ(c->pings, 1);

    // Taken before the component is destroyed, because c cannot be used to reach its object
    // afterwards.
    GameObject& owner = c->gameObject();
    c->InvokeRepeating("Ping", 0.1f, 0.1f);
    Destroy(c);
    engine.RunFor(1);  // must not call into the destroyed component (the sanitizer build would catch it)
    EXPECT_EQ(owner.GetComponent<Caller>(), nullptr);
}

TEST_F(DelayedCalls, UnknownMethodsOrMethodsNeedingAnArgumentAreRefused) {
    auto* c = GameObject::Create("C")->AddComponent<Caller>();
    LogCapture log;
    c->Invoke("Nope", 0.1f);
    c->Invoke("TakesInt", 0.1f);
    EXPECT_EQ(log.Count("couldn't be called"), 2);
    EXPECT_FALSE(c->IsInvoking());
}

}  // namespace
}  // namespace enginetest
