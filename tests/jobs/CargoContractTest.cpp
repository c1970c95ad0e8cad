// Offers, taking and loading a contract, and the point triggers that open the windows.
#include <cmath>

#include "CargoFixture.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"

namespace jobstest {
namespace {

using CargoOffers = CargoTest;

TEST_F(CargoOffers, EveryPointOffersAContractToTheFarStationPricedByItsRoute) {
    MakeWorld();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const CargoPoint& point = Point(s);
        ASSERT_TRUE(point.CargoOnPoint);
        EXPECT_EQ(point.TargetStation, 1 - s);  // the own delivery zone is nearer than MinDistance
        const float route = CargoController::RouteLength(point.MainPointObj->transform().position(),
                                                         Exit(1 - s)->transform().position());
        EXPECT_GE(route, 30.0f);
        EXPECT_FLOAT_EQ(point.DistanceToTarget, route);
        const Vector3 from = point.MainPointObj->transform().position(), to = Exit(1 - s)->transform().position();
        EXPECT_GE(route, navtest::Flat(from, to));
        EXPECT_EQ(point.Reward, int32_t(point.DistanceToTarget * float(point.Mass) * point.CargoOnPoint->Reward));
        EXPECT_EQ(point.RewardText->text, std::to_string(point.Reward));
        EXPECT_GE(point.Mass, point.CargoOnPoint->MinMass);
        EXPECT_LT(point.Mass, point.CargoOnPoint->MaxMass);
        // The station redraws until the car can take something, and the colour says so.
        EXPECT_TRUE(point.CanTake);
        EXPECT_EQ(point.PointMeshRender->sharedMaterial(), controller->GreenMat);
        EXPECT_TRUE(Shown(point.MainPointObj));
        EXPECT_FALSE(Exit(s)->activeSelf());
        EXPECT_EQ(point.MainPointObj->GetComponent<citydrive::CargoPointInfo>()->OurCargopoint(), &point);
    }
}

TEST_F(CargoOffers, ARedPointOpensItsOfferButCannotBeTaken) {
    MakeWorld();
    CargoPoint& point = Offer(Crates, 3, 500);
    citydrive::CarCustomizator::Instance->Tonazh = 2;  // below the mass
    controller->swapPointsColor();
    EXPECT_FALSE(point.CanTake);
    EXPECT_EQ(point.PointMeshRender->sharedMaterial(), controller->RedMat);

    controller->OpenCargoContract(point);
    EXPECT_TRUE(Window(true)->activeSelf());
    EXPECT_TRUE(Shown(controller->UIBarrier));
    EXPECT_EQ(Text(controller->RewardText), "500");
    EXPECT_EQ(Text(controller->MassText), "3");
    EXPECT_EQ(Text(controller->HrypkostText), "100");
    controller->SelectCargoVariant();
    Steps(5);
    EXPECT_FALSE(controller->carrying());
    EXPECT_EQ(controller->CargoObjCount(), 0);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(Window(true)->activeSelf());
}

TEST_F(CargoOffers, TakingLoadsOneObjectEveryQuarterSecondOntoTheBed) {
    MakeWorld();
    CargoPoint& point = Offer(Crates, 3, 900);
    ASSERT_TRUE(point.CanTake);
    controller->OpenCargoContract(point);
    controller->SelectCargoVariant();

    EXPECT_TRUE(controller->carrying());
    EXPECT_EQ(controller->CargoObjCount(), 3);
    EXPECT_EQ(controller->_cargoCurrentContract, 3);
    EXPECT_EQ(countChanges, 1);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(adverts, 1);
    EXPECT_FALSE(Window(true)->activeSelf());
    EXPECT_FALSE(Shown(controller->UIBarrier));
    EXPECT_FALSE(Shown(Point(0).MainPointObj));
    EXPECT_FALSE(Shown(Point(1).MainPointObj));
    EXPECT_TRUE(Exit(1)->activeSelf());   // the target, far away
    EXPECT_FALSE(Exit(0)->activeSelf());  // next to the pickup
    EXPECT_EQ(hud->carPathControl->target, Exit(1)->transform().position());
    EXPECT_TRUE(hud->carPathControl->line->enabled());
    EXPECT_TRUE(hud->arrow->gameObject().activeSelf());

    // One at once, then one per 0.25 s.
    EXPECT_EQ(controller->_cargoObj.size(), 1u);
    Steps(12);  // 0.24 s
    EXPECT_EQ(controller->_cargoObj.size(), 1u);
    Steps(2);
    EXPECT_EQ(controller->_cargoObj.size(), 2u);
    Steps(13);
    EXPECT_EQ(controller->_cargoObj.size(), 3u);

    Steps(100);  // settled, still on the bed, each over its own small slot
    const std::vector<Cargo*> carried = Carried();
    ASSERT_EQ(carried.size(), 3u);
    for (size_t i = 0; i < carried.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 at = carried[i]->transform().position(), slot = smallSlots[i]->position();
        EXPECT_NEAR(at.y, slot.y, 0.1f);
        EXPECT_LT(navtest::Flat(at, slot), 0.15f);
        EXPECT_FLOAT_EQ(carried[i]->PowerLimit, 100.0f);
        EXPECT_TRUE(carried[i]->_flag);
    }
    EXPECT_EQ(controller->CargoObjCount(), 3);
}

TEST_F(CargoOffers, StoppingOnThePointsOpensTheOfferAndTheSettlement) {
    MakeWorld();
    GameObject* pickup = Point(0).MainPointObj.get();
    const Vector3 pickupHome = pickup->transform().position();
    Put(*pickup->GetComponent<Collider>(), car.position());
    Steps(160);  // the 2.9 s hold
    EXPECT_TRUE(Window(true)->activeSelf());
    EXPECT_EQ(controller->SelectedCargoContract, &Point(0));
    Put(*pickup->GetComponent<Collider>(), pickupHome);
    Steps(2);
    EXPECT_FALSE(Window(true)->activeSelf());  // leaving the zone withdraws the offer
    EXPECT_FALSE(Shown(controller->UIBarrier));

    Offer(Crates, 2, 400);
    Take(Point(0));
    const Vector3 exitHome = Exit(1)->transform().position();
    Put(*Exit(1)->GetComponent<Collider>(), car.position());
    Steps(160);
    ASSERT_TRUE(Window(false)->activeSelf());
    EXPECT_TRUE(Shown(controller->DeliveryWindowsCloseButton));
    EXPECT_FALSE(Shown(controller->BlackMarketLine));  // the target's own zone
    EXPECT_EQ(controller->_reward, 400);
    // Driving out withdraws the settlement and the barrier behind it, as the leave button does.
    Put(*Exit(1)->GetComponent<Collider>(), exitHome);
    Steps(2);
    EXPECT_FALSE(Window(false)->activeSelf());
    EXPECT_FALSE(Shown(controller->UIBarrier));
    EXPECT_TRUE(controller->carrying());
    Put(*Exit(1)->GetComponent<Collider>(), car.position());
    Steps(160);
    ASSERT_TRUE(Window(false)->activeSelf());
    controller->ExitDeliveryWindow();
    EXPECT_FALSE(Window(false)->activeSelf());
    EXPECT_FALSE(Shown(controller->UIBarrier));
    EXPECT_TRUE(controller->carrying());
    EXPECT_EQ(citydrive::Wallet::Balance(), 0);
}

TEST_F(CargoOffers, AKindWithBothSlotFlagsIsCheckedAndLoadedOnTheBigSlots) {
    MakeWorld();
    CargoPoint& point = Offer(Glass, 2, 300);
    EXPECT_TRUE(point.CanTake);
    Take(point);
    const std::vector<Cargo*> carried = Carried();
    ASSERT_EQ(carried.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_LT(navtest::Flat(carried[i]->transform().position(), bigSlots[i]->position()), 0.15f);
    EXPECT_EQ(controller->CargoObjCount(), 2);

    // With one big slot left, four small ones do not make it takeable.
    controller->DeliveryCargo(true, false);
    controller->CloseDeliveryWindow();
    engine::Destroy(&bigSlots[1]->gameObject());
    Steps(1);
    EXPECT_FALSE(Offer(Glass, 2, 300).CanTake);
    EXPECT_TRUE(Offer(Crates, 2, 300).CanTake);
}

TEST_F(CargoOffers, AnOfferThatWouldLoadNothingIsNeverTakeable) {
    MakeWorld();
    // Mass 1 with 3 per object asks for one slot but would load no object.
    CargoPoint& point = Offer(Feathers, 1, 100);
    EXPECT_FALSE(point.CanTake);
    EXPECT_EQ(point.PointMeshRender->sharedMaterial(), controller->RedMat);
    controller->OpenCargoContract(point);
    controller->SelectCargoVariant();
    EXPECT_FALSE(controller->carrying());
    // With nothing carried, a delivery zone settles nothing.
    controller->DeliveryCargo(true, false);
    EXPECT_FALSE(Window(false)->activeSelf());
    controller->CloseDeliveryWindow();
    EXPECT_EQ(citydrive::Wallet::Balance(), 0);
    EXPECT_EQ(closed, 0);
}

TEST_F(CargoOffers, RedrawsGiveUpAndSayWhy) {
    LogCapture log;
    MakeWorld(1);  // a single station: no target is ever far enough
    EXPECT_EQ(log.Count("after 64 draws; it keeps the farthest found"), 1);
    EXPECT_EQ(Point(0).TargetStation, 0);
    EXPECT_NEAR(Point(0).DistanceToTarget, 10.0f, 1.0f);

    // A delivery zone off the mesh has no route at all.
    Put(*Exit(0)->GetComponent<Collider>(), Away());
    Steps(1);
    log.Clear();
    controller->InitCargoPointsTargetStation();
    EXPECT_EQ(log.Count("Навмеш не нашёл дорогу"), 1);
    EXPECT_FLOAT_EQ(Point(0).DistanceToTarget, 0.0f);

    // A car without a load bed can take nothing, so the offers are drawn a bounded number of times.
    Put(*Exit(0)->GetComponent<Collider>(), {-35, 1.5f, -25});
    Steps(1);
    controller->InitCargoPointsTargetStation();
    engine::Destroy(car.root->GetComponent<CargoLoadController>());
    Steps(1);
    log.Clear();
    controller->InitCargoVariants();
    EXPECT_EQ(log.Count("has no offer this car can take after 64 draws (payload 10, no load bed)"), 1);
    EXPECT_FALSE(Point(0).CanTake);
}

}  // namespace
}  // namespace jobstest
