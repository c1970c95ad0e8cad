/*
 * Checks coroutines owned by a component: when they start, what wakes them and what ends them. A
 * routine runs at once up to its first co_await, and the engine then resumes it while the test
 * advances time with Frame, RunFor or Frames. Each routine appends to the component's log, so the
 * tests read both the order and the number of resumptions from it. Stopping, deactivating or
 * destroying the owner ends a routine in the middle of its wait.
 */
#include "EngineFixture.h"

namespace enginetest {
namespace {

using Routines = EngineTest;

struct Blinker : Component {
    std::vector<std::string> log;
    // The label is taken by value so that it is copied into the coroutine frame; a reference to
    // the caller's temporary would dangle after the first wait.
    Routine Waits(float seconds, std::string label) {
        co_await WaitForSeconds(seconds);
        log.push_back(label);
    }
    Routine RealWait(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        log.push_back("real");
    }
    // Has no exit of its own, so it runs until it is stopped from outside.
    Routine Ticker() {
        for (;;) {
            log.push_back("tick");
            co_await WaitForSeconds(0.5f);
        }
    }
    Routine FrameThenStep() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("frame");
        co_await NextStep{};
        log.push_back("step");
    }
    Routine Child() {
        co_await WaitForSeconds(1);
        log.push_back("child");
    }
    Routine Parent() {
        // The parent is suspended for as long as the child runs, so "child" is logged before
        // "parent".
        co_await Child();
        log.push_back("parent");
    }
    // Keeps the raw pointer across frames, so the flag must outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    // Registering the routine under a name is what lets StartCoroutine and StopCoroutine find it
    // by text.
    static void Reflect(ClassBuilder<Blinker>& c) { c.Routine("Ticker", &Blinker::Ticker); }
    int Count(const std::string& s) const { return int(std::count(log.begin(), log.end(), s)); }
};

Blinker* Make() { return GameObject::Create("B")->AddComponent<Blinker>(); }

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroAndRealWaitsGoOn) {
    Blinker* b = Make();
    b->StartCoroutine(b->Waits(1, "scaled"));
    b->StartCoroutine(b->RealWait(1));
    Time::SetTimeScale(0);
    engine.RunFor(2);
    EXPECT_EQ(b->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    // The scaled wait gained nothing in the frozen two seconds, so its full second starts here:
    // 0.99 is too short and 1.01 is enough.
    engine.RunFor(0.99);
    EXPECT_EQ(b->Count("scaled"), 0);
    engine.RunFor(0.02);
    EXPECT_EQ(b->Count("scaled"), 1);
}

TEST_F(Routines, StartRunsToTheFirstWaitAndFramesAndStepsResumeInTheirPhase) {
    Blinker* b = Make();
    b->StartCoroutine(b->FrameThenStep());
    EXPECT_EQ(b->log, (std::vector<std::string>{"begin"}));
    engine.Frame(0.001);  // no step due
    EXPECT_EQ(b->log, (std::vector<std::string>{"begin", "frame"}));
    engine.Frame(0.001);
    EXPECT_EQ(b->Count("step"), 0);
    // With fixed steps 0.02 apart, the two frames before add up to only 0.002; this one brings the
    // total to 0.022 and one step falls due.
    engine.Frame(0.02);
    EXPECT_EQ(b->Count("step"), 1);
}

TEST_F(Routines, StopByNameAndEveryRoutineEndsWhenTheObjectIsDeactivated) {
    Blinker* b = Make();
    b->StartCoroutine("Ticker");
    engine.RunFor(1.01);
    // Ticks at 0, 0.5 and 1.0 seconds.
    EXPECT_EQ(b->Count("tick"), 3);
    b->StopCoroutine("Ticker");
    engine.RunFor(1);
    EXPECT_EQ(b->Count("tick"), 3);

    b->StartCoroutine("Ticker");
    b->StartCoroutine(b->Waits(0.2f, "late"));
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    engine.RunFor(2);
    // The restart logs a fourth tick at once. Reactivating the object does not revive the routine,
    // so the count stays there.
    EXPECT_EQ(b->Count("tick"), 4);
    EXPECT_EQ(b->Count("late"), 0);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutines) {
    Blinker* b = Make();
    b->StartCoroutine(b->Waits(0.1f, "done"));
    // Unlike deactivating the object, this leaves running routines alone.
    b->SetEnabled(false);
    engine.RunFor(0.2);
    EXPECT_EQ(b->Count("done"), 1);
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAndStartsNothing) {
    Blinker* b = Make();
    b->gameObject().SetActive(false);
    LogCapture log;
    // Ticker would log a tick before its first wait, so the empty component log below shows that
    // it never began.
    EXPECT_FALSE(b->StartCoroutine("Ticker"));
    EXPECT_FALSE(b->StartCoroutine("NoSuchRoutine"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(b->log.empty());
}

TEST_F(Routines, AwaitingAChildResumesWhenItEndsAndStopsWithTheParent) {
    Blinker* b = Make();
    b->StartCoroutine(b->Parent());
    engine.RunFor(1.05);
    EXPECT_EQ(b->log, (std::vector<std::string>{"child", "parent"}));

    b->log.clear();
    RoutineId id = b->StartCoroutine(b->Parent());
    // The parent is waiting inside Child at this point, so stopping it must drop the child too, or
    // "child" would still appear.
    b->StopCoroutine(id);
    engine.RunFor(2);
    EXPECT_TRUE(b->log.empty());
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
    Blinker* b = Make();
    bool flag = false;
    b->StartCoroutine(b->Until(&flag));
    Frames(3);
    EXPECT_TRUE(b->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(b->Count("until"), 1);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAndRunsTheirCleanup) {
    struct Guard {
        int* count;
        // Runs when the suspended coroutine frame is destroyed, since the 100-second wait never
        // finishes in this test.
        ~Guard() { ++*count; }
    };
    struct Owner : Component {
        int cleaned = 0;
        int* out = nullptr;
        Routine Hold() {
            Guard g{out};
            co_await WaitForSeconds(100);
        }
    };
    int cleaned = 0;
    auto* o = GameObject::Create("O")->AddComponent<Owner>();
    // Must be set before the routine starts, because Hold copies the pointer into its guard at
    // once. The counter lives in the test, as the component is gone when it is read.
    o->out = &cleaned;
    o->StartCoroutine(o->Hold());
    Destroy(&o->gameObject());
    Frames(1);
    EXPECT_EQ(cleaned, 1);
}

}  // namespace
}  // namespace enginetest
