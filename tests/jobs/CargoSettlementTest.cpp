// Settling a contract (pay, damage, black market, failure, karma) and what contacts do to the carried objects.
#include "CargoFixture.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"

namespace jobstest {
namespace {

struct SettleCase {
    const char* name;
    int32_t reward;        // of a 4-object contract
    int broken;            // objects broken on the way
    int halved;            // objects left at half strength
    bool inZone;           // stopped in a delivery zone (else the last object broke)
    bool blackMarket;
    int32_t paid;
    const char* damage;    // PenaltyBreakCount
    const char* lost;      // PenaltyDestrCount
    const char* extra;     // the black-market commission or the failure penalty, when shown
    float karma;
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class CargoSettlement : public CargoTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(CargoSettlement, PaysAndMovesKarmaAsTheTableSays) {
    const SettleCase& c = GetParam();
    MakeWorld();
    Take(Offer(Crates, 4, c.reward));
    std::vector<Cargo*> carried = Carried();
    ASSERT_EQ(carried.size(), 4u);
    for (int i = 0; i < c.broken; ++i) controller->BreakCargo(*carried[size_t(i)]);
    for (int i = c.broken; i < c.broken + c.halved; ++i) carried[size_t(i)]->PowerForDestroy = 50;
    EXPECT_EQ(controller->CargoObjCount(), 4 - c.broken);

    if (c.inZone) controller->DeliveryCargo(true, c.blackMarket);
    Steps(int(CargoController::LostCargoDelay / 0.02f) + 3);  // a total loss settles itself by now
    ASSERT_TRUE(Window(false)->activeSelf());
    EXPECT_TRUE(Shown(controller->UIBarrier));
    EXPECT_EQ(controller->_reward, c.paid);
    EXPECT_EQ(Text(controller->TotalContractReward), std::to_string(c.paid));
    EXPECT_EQ(Text(controller->ContractRewardCount), std::to_string(c.reward));
    EXPECT_EQ(Text(controller->PenaltyBreakCount), c.damage);
    EXPECT_EQ(Text(controller->PenaltyDestrCount), c.lost);
    EXPECT_EQ(Shown(controller->DeliveryWindowsCloseButton), c.inZone);
    EXPECT_EQ(Shown(controller->BlackMarketLine), c.blackMarket);
    EXPECT_EQ(Shown(controller->PenaltyLine), !c.inZone);
    if (c.blackMarket) {
        EXPECT_EQ(Text(controller->BlackMarketComCount), c.extra);
    }
    if (!c.inZone) {
        EXPECT_EQ(Text(controller->PenaltyCount), c.extra);
    }

    controller->CloseDeliveryWindow();
    EXPECT_EQ(citydrive::Wallet::Balance(), c.paid);  // a failure may leave a debt
    EXPECT_FLOAT_EQ(catalog().EnemyI.PlayerKarma(), c.karma);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(adverts, 2);  // after taking and after settling
    EXPECT_FALSE(controller->carrying());
    EXPECT_FALSE(Window(false)->activeSelf());
    EXPECT_FALSE(Shown(controller->UIBarrier));
    EXPECT_EQ(controller->CargoObjCount(), 0);
    EXPECT_TRUE(controller->_cargoObj.empty());
    EXPECT_EQ(hud->carPathControl->target, Vector3::zero());
    EXPECT_FALSE(hud->arrow->gameObject().activeSelf());
    EXPECT_TRUE(Shown(Point(0).MainPointObj));
    EXPECT_FALSE(Exit(1)->activeSelf());
    Steps(1);
    EXPECT_TRUE(FindObjectsOfType<Cargo>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CargoSettlement,
    ::testing::Values(
        // 1000 over 4 objects is 250 each: one lost, one at half strength (125 off), two intact.
        SettleCase{"AtTheTarget", 1000, 1, 1, true, false, 625, "125", "250", "", 35},
        // Another station buys it for 70 %, and honest work it is not.
        SettleCase{"BlackMarket", 1000, 1, 1, true, true, 437, "125", "250", "187.5", -35},
        SettleCase{"AllLost", 1000, 4, 0, false, false, -100, "0", "1000", "-100", -35},
        // A reward below the object count shares out 0, and a settlement of 0 is no honest work either.
        SettleCase{"ShareOfZero", 3, 0, 0, true, false, 0, "0", "0", "", -35}),
    [](const auto& info) { return std::string(info.param.name); });

using CargoLoss = CargoTest;

TEST_F(CargoLoss, APendingLossIsDroppedWhenTheContractIsSettledFirst) {
    MakeWorld();
    Take(Offer(Crates, 2, 1000));
    for (Cargo* cargo : Carried()) controller->BreakCargo(*cargo);
    // The trailer goes within the 1.5 s: the objects are removed and the failure settled at once.
    controller->DestroyCargoObj();
    controller->DeliveryCargo(false, false);
    controller->CloseDeliveryWindow();
    EXPECT_EQ(citydrive::Wallet::Balance(), -100);
    EXPECT_FLOAT_EQ(catalog().EnemyI.PlayerKarma(), -35);

    Steps(100);
    EXPECT_FALSE(Window(false)->activeSelf());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(citydrive::Wallet::Balance(), -100);
    EXPECT_FLOAT_EQ(catalog().EnemyI.PlayerKarma(), -35);
}

// ---- contacts ----

class CargoContacts : public CargoTest {
protected:
    // A contact from an object tagged `tag` at `speed` m/s.
    static Collision Hit(GameObject& other, float speed) {
        Collision c;
        c.gameObject = &other;
        c.relativeVelocity = {0, -speed, 0};
        return c;
    }
};

TEST_F(CargoContacts, StrengthIsLostOnlyAboveTheThresholdOnceArmed) {
    struct Row {
        float speed;
        bool airSuspension;
        bool armed;
        float loss;
    };
    const Row rows[] = {
        {2.5f, false, true, 0},      {2.6f, false, true, 2.6f},  {10.0f, false, false, 0},
        {3.3f, true, true, 0},        // 3.3 x 0.75 is below 2.5
        {3.4f, true, true, 2.55f},
    };
    MakeWorld();
    GameObject* bed = Make("Bed", {});
    bed->SetTag("Player");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        PlayerPrefs::SetString(citydrive::keys::AirSuspension, row.airSuspension ? "open" : "closed");
        Take(Offer(Crates, 2, 100));
        Cargo* cargo = Carried().front();
        EXPECT_FALSE(cargo->_flag);  // still settling
        Steps(int(Cargo::SettleSeconds / 0.02f));
        EXPECT_TRUE(cargo->_flag);
        cargo->_flag = row.armed;
        cargo->OnCollisionEnter(Hit(*bed, row.speed));
        EXPECT_NEAR(cargo->PowerForDestroy, 100.0f - row.loss, 1e-4f);
        EXPECT_EQ(controller->CargoObjCount(), 2);
        controller->DeliveryCargo(true, false);
        controller->CloseDeliveryWindow();
    }
}

TEST_F(CargoContacts, AnUntaggedHitBreaksAnObjectOnceUnlessTheTutorialIsUnfinished) {
    MakeWorld();
    GameObject* road = Make("Road", Away());  // "Untagged"
    GameObject* bed = Make("Bed", Away());
    bed->SetTag("Player");

    Take(Offer(Crates, 2, 100));  // "Tutorial" still "false"
    Cargo* first = Carried().front();
    EXPECT_TRUE(first->cantDestr);
    first->OnCollisionEnter(Hit(*road, 1));
    EXPECT_EQ(controller->CargoObjCount(), 2);
    controller->DeliveryCargo(true, false);
    controller->CloseDeliveryWindow();

    PlayerPrefs::SetString(citydrive::keys::Tutorial, "true");
    Take(Offer(Crates, 2, 100));
    std::vector<Cargo*> carried = Carried();
    GameObject* pieces = carried[0]->DestrPart.get();
    ASSERT_NE(pieces, nullptr);
    countChanges = 0;
    carried[0]->OnCollisionEnter(Hit(*road, 1));
    carried[0]->OnCollisionEnter(Hit(*road, 1));  // the same step: it is no longer carried
    EXPECT_EQ(controller->CargoObjCount(), 1);
    EXPECT_EQ(countChanges, 1);
    EXPECT_TRUE(pieces->activeSelf());
    EXPECT_EQ(pieces->transform().parent(), nullptr);

    // Worn down to nothing by hard knocks.
    carried[1]->PowerForDestroy = 3;
    carried[1]->_flag = true;
    carried[1]->OnCollisionEnter(Hit(*bed, 4));
    EXPECT_EQ(controller->CargoObjCount(), 0);
    EXPECT_FALSE(carried[1]->_flag);
    Steps(int(CargoController::LostCargoDelay / 0.02f) + 3);
    EXPECT_TRUE(Window(false)->activeSelf());
    EXPECT_EQ(controller->_reward, -10);
}

}  // namespace
}  // namespace jobstest
