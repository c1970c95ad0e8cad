// The barrier behind the city's windows stays up while any window it was shown for is still shown.
#include "../platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "ui/SharedBarrier.h"

namespace uitest {
namespace {

using namespace engine;
using citydrive::SharedBarrier;

class SharedBarrierTest : public enginetest::EngineTest {
protected:
    GameObject* Hidden(const std::string& name) {
        GameObject* o = engine.CreateObject(name);
        o->SetActive(false);
        return o;
    }
    // Opens the window over the barrier, as the window's owner does.
    void Open(GameObject& window) {
        SharedBarrier::ShowFor(barrier, &window);
        window.SetActive(true);
    }
    void Close(GameObject& window) {
        window.SetActive(false);
        SharedBarrier::HideFor(barrier, &window);
    }

    GameObject* barrier = Hidden("Barrier");
    GameObject* settlement = Hidden("Settlement");
    GameObject* food = Hidden("Food");
};

TEST_F(SharedBarrierTest, GoesWithTheLastWindowItWasShownFor) {
    for (bool settlementFirst : {true, false}) {
        SCOPED_TRACE(settlementFirst);
        Open(*food);
        Open(*settlement);
        Close(settlementFirst ? *settlement : *food);
        EXPECT_TRUE(barrier->activeSelf());
        Close(settlementFirst ? *food : *settlement);
        EXPECT_FALSE(barrier->activeSelf());
    }
    // A window opened twice is still one window.
    Open(*food);
    Open(*food);
    Close(*food);
    EXPECT_FALSE(barrier->activeSelf());
}

TEST_F(SharedBarrierTest, AWindowClosedSomeOtherWayOrDestroyedNoLongerHoldsItUp) {
    Open(*food);
    Open(*settlement);
    food->SetActive(false);  // closed without a word to the barrier
    Close(*settlement);
    EXPECT_FALSE(barrier->activeSelf());

    Open(*food);
    Open(*settlement);
    engine.Destroy(food);
    Frames(1);
    Close(*settlement);
    EXPECT_FALSE(barrier->activeSelf());
}

}  // namespace
}  // namespace uitest
