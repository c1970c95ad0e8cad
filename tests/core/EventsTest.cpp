// Notification events: membership lasts as long as the subscription, also across changes made while invoking.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../platform/core/EngineFixture.h"
#include "core/Events.h"

namespace jobstest {
namespace {

using citydrive::Event;
using citydrive::EventOf;
using citydrive::Subscription;

// A component that listens for as long as it lives, as the game's components do.
class Listener : public engine::Component {
public:
    int heard = 0;
    void Listen(Event& e) {
        subscription = e.Add([this] { ++heard; });
    }

private:
    Subscription subscription;
};

class Events : public enginetest::EngineTest {};

TEST_F(Events, ADestroyedSubscriberIsNeverCalled) {
    Event e;
    auto* kept = engine.CreateObject("Kept")->AddComponent<Listener>();
    auto* gone = engine.CreateObject("Gone")->AddComponent<Listener>();
    kept->Listen(e);
    gone->Listen(e);
    e.Invoke();
    engine::Destroy(&gone->gameObject());
    Frames(1);
    e.Invoke();  // the sanitizer build catches a call into the destroyed one
    EXPECT_EQ(kept->heard, 2);
    EXPECT_EQ(e.subscriberCount(), 1);
}

TEST_F(Events, ChangesDuringInvokeApplyAtOnceForRemovalsAndNextTimeForAdditions) {
    EventOf<int> e;
    std::vector<std::string> calls;
    Subscription first, second, third, late;
    first = e.Add([&](int n) {
        calls.push_back("first" + std::to_string(n));
        first.Reset();  // itself
    });
    second = e.Add([&](int n) {
        calls.push_back("second" + std::to_string(n));
        third.Reset();  // one not yet called
        if (!late.active()) late = e.Add([&](int m) { calls.push_back("late" + std::to_string(m)); });
    });
    third = e.Add([&](int n) { calls.push_back("third" + std::to_string(n)); });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1", "second2", "late2"}));
}

TEST_F(Events, SubscriptionsMoveAndOutliveTheirEvent) {
    int heard = 0;
    Subscription moved;
    {
        auto e = std::make_optional<Event>();
        Subscription s = e->Add([&] { ++heard; });
        moved = std::move(s);
        EXPECT_FALSE(s.active());
        e->Invoke();
        EXPECT_TRUE(moved.active());
        e.reset();
    }
    EXPECT_FALSE(moved.active());
    moved.Reset();  // letting go of a gone event is harmless
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace jobstest
