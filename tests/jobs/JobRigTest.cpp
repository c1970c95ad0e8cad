// The seams: what a player car carries for the jobs, and the job HUD as it starts.
#include "JobsFixture.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace jobstest {
namespace {

// Builds the job HUD and a player car in both orders and checks that they end up sharing one route
// line and one arrow, then checks the HUD's starting state and its button bindings. The fixture's
// builders each run a physics step before returning, so start-up has happened by the time pointers
// are compared. MakeHud also sets hudObject, the root under which the last test looks for buttons.
class Rig : public JobsTest {};

TEST_F(Rig, ACarBuiltAfterTheHudHandsItsLineAndArrowOver) {
    BusController* hud = MakeHud();
    vehicletest::Car car = MakePlayerCar();
    auto* path = car.root->GetComponent<CarPath>();
    ASSERT_NE(car.root->GetComponent<BusAI>(), nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(car.root->GetComponent<BusAI>()->carContr.get(), car.controller);
    LineRenderer* line = path->line.get();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled());
    ASSERT_NE(line->sharedMaterial(), nullptr);
    // The line is hidden by its enabled flag, not by a transparent material, so the alpha must
    // already be above half while it is off.
    EXPECT_GT(line->sharedMaterial()->color.a, 0.5f);
    Transform* arrow = car.root->transform().Find(JobArrowName);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_GT(arrow->localPosition().y, 2.0f);  // over the body
    // The HUD was there first, so these references can only have been filled while the car was
    // being built or in its first step.
    EXPECT_EQ(hud->carPathControl.get(), path);
    EXPECT_EQ(hud->arrow.get(), arrow);
}

TEST_F(Rig, AHudBuiltAfterTheCarFindsItsLineAndArrow) {
    vehicletest::Car car = MakePlayerCar();
    BusController* hud = MakeHud();
    EXPECT_EQ(hud->carPathControl.get(), car.root->GetComponent<CarPath>());
    EXPECT_EQ(hud->arrow.get(), car.root->transform().Find(JobArrowName));
}

TEST_F(Rig, TheHudStartsWithOnlyTheRouteShownAndEveryButtonBound) {
    BusController* hud = MakeHud();
    EXPECT_EQ(BusController::Instance.get(), hud);
    EXPECT_TRUE(hud->labMarsrut->gameObject().activeInHierarchy());
    // The list holds the addresses of the HUD's own fields, so one left unset stops at the ASSERT
    // before it is dereferenced for its state and name.
    for (const Ref<GameObject>* hidden :
         {&hud->sprShtrafi, &hud->progressCircle, &hud->sprGasolinePlus, &hud->sprRemontPlus, &hud->sprSleepPlus,
          &hud->sprHungryPlus, &hud->butGasolinePlus, &hud->butRemontPlus, &hud->butSleepPlus, &hud->butHungryPlus,
          &hud->sprGiveFullBak, &hud->sprFullRemont, &hud->sprFullSleep, &hud->sprFullHungry}) {
        ASSERT_NE(hidden->get(), nullptr);
        EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name;
    }
    EXPECT_EQ(hud->progressFill->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(hud->uisprShtrafi->alpha(), 0.0f);

    int buttons = 0;
    // The true argument takes in inactive objects. The buttons sit on or under objects that start
    // hidden, and the count of 16 below would fall short without it.
    for (Button* button : hudObject->GetComponentsInChildren<Button>(true)) {
        ++buttons;
        ASSERT_EQ(button->onClick.bindings.size(), 1u) << button->gameObject().name;
        const ClickBinding& b = button->onClick.bindings.front();
        EXPECT_EQ(b.target.get(), hud);
        // Bindings name their method as data, so a wrong name would still compile; looking it up
        // in the class info is what shows it here.
        EXPECT_NE(hud->classInfo().FindMethod(b.method), nullptr) << b.method;
    }
    EXPECT_EQ(buttons, 4 + 4 * 2 + 4);  // refill buttons, offers' watch and close, granted windows' OK

    // A click on the fuel button opens its offer; the offer's close hides it again.
    hud->butGasolinePlus->SetActive(true);
    hud->butGasolinePlus->GetComponent<Button>()->Click();
    EXPECT_TRUE(hud->sprGasolinePlus->activeSelf());
    hud->sprGasolinePlus->transform().Find("Close")->gameObject().GetComponent<Button>()->Click();
    EXPECT_FALSE(hud->sprGasolinePlus->activeSelf());
}

}  // namespace
}  // namespace jobstest
