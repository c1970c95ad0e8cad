// Other cars' health: hits, smoke, the wreck and its karma, the parked car's fine and the chance to turn on the
// attacker.
#include <string>

#include "DamageFixture.h"
#include "platform/render/ParticleSystem.h"

namespace damagetest {
namespace {

using citydrive::CarHealthSystem;

// Stands in for the traffic pool's handle and the traffic AI's reset, by the names the wreck calls.
class FakePoolHandle : public Component {
public:
    int returned = 0, resets = 0;
    // Deactivates the object as well as counting, so that a later SetActive(true) brings the car
    // back the way a reused one would come.
    void ReturnToPool() {
        ++returned;
        gameObject().SetActive(false);
    }
    void setResetAndReverseTime() { ++resets; }
    // The wreck finds these methods by their registered strings, so the strings must match the
    // names it calls, or the counters stay at zero.
    static void Reflect(ClassBuilder<FakePoolHandle>& c) {
        c.Method("ReturnToPool", &FakePoolHandle::ReturnToPool)
            .Method("setResetAndReverseTime", &FakePoolHandle::setResetAndReverseTime);
    }
};

class HealthTest : public DamageTest {
protected:
    // The tag marks the car as the player's, and the layer matters because bodies on the default
    // layer do no damage. It stands away from the targets, since the hits are delivered by direct
    // calls.
    HealthTest() {
        player = Make("PlayerCar", {0, 0, -30});
        player->SetTag("Player");
        player->SetLayer(CarLayer);
    }
    // A ram at `speed`, with the agro draw forced when one is given.
    void Ram(CarHealthSystem& car, GameObject& by, float speed, int draw = -1) {
        // A draw of -1 pushes nothing. Use it where no draw is made, or the forced value stays
        // queued for a later one.
        if (draw >= 0) Random::PushForcedInt(draw);
        car.OnCollisionEnter(Hit(by, {0, 0, speed}));
    }
    // 26 steps of 0.02 s are 0.52 s, just past the hit cooldown.
    void PastCooldown() { Steps(26); }

    GameObject* player = nullptr;
};

TEST_F(HealthTest, TrafficCarSmokesSlowsAndBurnsAsThePlayerRamsIt) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Traffic);
    Transform& bar = *car->HPSlider;
    EXPECT_FLOAT_EQ(car->carCtrl->maximumSpeed, CarHealthSystem::CalmTopSpeed);

    // A hit takes its speed off the health: 35 - 20 = 15. The draw of 99 keeps the car from giving
    // chase, which would change its top speed and cancel the fine.
    Ram(*car, *player, 20, 99);
    EXPECT_FLOAT_EQ(car->HP, 15);
    EXPECT_TRUE(car->SmallSmokeColum->isPlaying());
    EXPECT_FALSE(car->BigSmokeColum->isPlaying());
    EXPECT_FLOAT_EQ(car->carCtrl->maximumSpeed, 40 * 0.7f);
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_NEAR(bar.localScale().x, 1.6f * 15 / 35, 1e-4f);
    EXPECT_NE(GameObject::Find("HPChunk"), nullptr);
    EXPECT_EQ(hud->minusShtraf, 500);  // it did not turn on the player, so the player is fined

    Steps(20);
    Ram(*car, *player, 30, 99);  // 0.4 s later: still inside the hit cooldown
    EXPECT_FLOAT_EQ(car->HP, 15);

    // Six more steps make 0.52 s since the first hit, so this one counts: 15 - 10 = 5, low enough
    // for the big smoke and the crippled speed.
    Steps(6);
    Ram(*car, *player, 10, 99);
    EXPECT_FLOAT_EQ(car->HP, 5);
    EXPECT_TRUE(car->BigSmokeColum->isPlaying());
    EXPECT_FALSE(car->SmallSmokeColum->isPlaying());
    EXPECT_FLOAT_EQ(car->carCtrl->maximumSpeed, CarHealthSystem::CrippledTopSpeed);
    EXPECT_FALSE(car->death);

    Steps(110);  // the bar hides 2 s after the last hit; the chunk went after 1 s
    EXPECT_FALSE(bar.gameObject().activeSelf());
    EXPECT_EQ(GameObject::Find("HPChunk"), nullptr);

    // The last 5 points go with a hit of 10. The 2.2 s waited above already cover the cooldown.
    Ram(*car, *player, 10, 99);
    EXPECT_TRUE(car->death);
    EXPECT_FLOAT_EQ(enemies().PlayerKarma(), -10);
    EXPECT_FALSE(car->BigSmokeColum->isPlaying());
    EXPECT_TRUE(car->DeathPart->isPlaying());
    // The explosion is detached from the car when it dies, so hiding or removing the car does not
    // take it along.
    EXPECT_EQ(car->DeathPart->transform().parent(), nullptr);
}

TEST_F(HealthTest, WreckKarmaDependsOnWhoDiedAndWhoKilledIt) {
    struct Case {
        CarKind kind;
        bool byPlayer;
        float karma;
    };
    const Case cases[] = {{CarKind::Traffic, true, -10},
                          {CarKind::Parked, true, -10},
                          {CarKind::Police, true, -20},
                          {CarKind::Bandit, true, +20},
                          {CarKind::Bandit, false, 0}};
    GameObject* trafficCar = Make("Taxi", {0, 0, -60});
    trafficCar->SetTag("AI");
    trafficCar->SetLayer(CarLayer);
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 10 + c.byPlayer);
        enemies().SetPlayerKarma(0);
        // A value that an earlier case pushed but did not draw would otherwise be handed to this
        // one.
        Random::ClearForced();
        CarHealthSystem* car = MakeOtherCar(c.kind, 10, {x += 20, 0, 30});
        // With 10 health, a hit at 15 kills at once. A draw is forced only for a traffic victim or
        // a traffic attacker; the remaining cases pass -1.
        Ram(*car, c.byPlayer ? *player : *trafficCar, 15, c.kind == CarKind::Traffic || !c.byPlayer ? 99 : -1);
        EXPECT_TRUE(car->death);
        EXPECT_FLOAT_EQ(enemies().PlayerKarma(), c.karma);
        // The parked car is not kept as a burning wreck, so its pointer must not be used past this
        // point.
        if (c.kind == CarKind::Parked) continue;  // gone at once
        PastCooldown();
        Ram(*car, *player, 15, 99);  // ramming the burning wreck again
        // The karma for a wreck is counted once, however often it is rammed afterwards.
        EXPECT_FLOAT_EQ(enemies().PlayerKarma(), c.karma);
    }
}

// The chance is inclusive: a draw of 20 still gives chase and 21 does not. Chase and fine exclude
// each other, so each case expects exactly one of them.
TEST_F(HealthTest, TrafficCarTurnsOnTheAttackerOnlyWhenTheDrawIsWithinTheChance) {
    struct Case {
        int draw;
        bool chases;
    };
    for (const Case c : {Case{0, true}, Case{20, true}, Case{21, false}, Case{99, false}}) {
        SCOPED_TRACE(c.draw);
        // The HUD is shared by the cases, so a fine left from draw 21 would hide a missing one at
        // draw 99.
        hud->minusShtraf = 0;
        CarHealthSystem* car = MakeOtherCar(CarKind::Traffic, 35, {float(c.draw) * 10, 0, 30});
        int raised = 0;
        car->turnedOnAttacker.AddListener([&](CarHealthSystem&) { ++raised; });
        // A hit at 8 leaves 27 of 35, still above the smoking band, so the top speed checked below
        // depends on the draw alone.
        Ram(*car, *player, 8, c.draw);
        EXPECT_EQ(car->inFight, c.chases);
        EXPECT_EQ(raised, c.chases ? 1 : 0);
        EXPECT_EQ(car->attacker == &player->transform(), c.chases);
        EXPECT_EQ(car->carCtrl->aiType, c.chases ? AIType::ChasePlayer : AIType::FollowWaypoints);
        EXPECT_EQ(car->carCtrl->targetChase == &player->transform(), c.chases);
        EXPECT_FLOAT_EQ(car->carCtrl->maximumSpeed,
                        c.chases ? CarHealthSystem::ChaseTopSpeed : CarHealthSystem::CalmTopSpeed);
        EXPECT_EQ(hud->minusShtraf, c.chases ? 0 : 500);
    }
}

TEST_F(HealthTest, RammedByAnotherTrafficCarItMayChaseThatCar) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Traffic);
    GameObject* other = Make("Taxi", {0, 0, 60});
    other->SetTag("AI");
    other->SetLayer(CarLayer);
    // A draw of 5 is within the chance. The attacker is not the player, so the chase goes after
    // the other car and no fine is shown.
    Ram(*car, *other, 12, 5);
    EXPECT_TRUE(car->inFight);
    EXPECT_EQ(car->carCtrl->targetChase == &other->transform(), true);
    EXPECT_FALSE(hud->showShtrafflag);
    EXPECT_FLOAT_EQ(car->HP, 35 - 12);
}

TEST_F(HealthTest, ParkedCarFinesEveryHitAndNeverChases) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Parked, 100);
    EXPECT_TRUE(car->parkingCar);
    for (int hit = 0; hit < 2; ++hit) {
        hud->minusShtraf = 0;
        // A draw of 0 would make a traffic car give chase, so it shows that a parked car ignores
        // the chance altogether.
        Ram(*car, *player, 12, 0);
        EXPECT_EQ(hud->minusShtraf, 500);
        EXPECT_FALSE(car->inFight);
        EXPECT_FALSE(car->attacker);
        // Without this wait the second hit would fall inside the cooldown and the total would be
        // 12 instead of 24.
        PastCooldown();
    }
    EXPECT_FLOAT_EQ(car->HP, 100 - 24);
}

TEST_F(HealthTest, SoftTouchesAndDefaultLayerBodiesDoNoDamage) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Traffic);
    GameObject* wall = Make("Wall", {0, 0, 40});
    // 7 is just too soft to count, while the draw test shows 8 counting. The wall hits far harder
    // but is on the default layer.
    Ram(*car, *player, 7, 99);
    Ram(*car, *wall, 25, 99);
    EXPECT_FLOAT_EQ(car->HP, 35);
    EXPECT_FALSE(hud->showShtrafflag);
}

TEST_F(HealthTest, HunterRammedByThePlayerFightsWithoutADraw) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Police);
    Random::PushForcedInt(99);  // would refuse, were it drawn
    car->OnCollisionEnter(Hit(*player, {0, 0, 9}));
    EXPECT_TRUE(car->inFight);
    EXPECT_EQ(car->attacker == &player->transform(), true);
    EXPECT_FALSE(hud->showShtrafflag);
    Random::ClearForced();
}

TEST_F(HealthTest, WreckGoesBackToThePoolAndComesBackWhole) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Traffic, 10);
    GameObject& root = car->gameObject();
    auto* pool = root.AddComponent<FakePoolHandle>();
    GameObject* body = Make("Body", root.transform().position());
    body->transform().SetParent(&root.transform());
    car->body = body;
    Ram(*car, *player, 15, 99);
    EXPECT_FALSE(body->activeSelf());
    // The wreck stays for about 3 s: it is still there after 140 steps (2.8 s) and returned after
    // 160 (3.2 s).
    Steps(140);
    EXPECT_EQ(pool->returned, 0);
    Steps(20);
    EXPECT_EQ(pool->returned, 1);
    EXPECT_EQ(pool->resets, 1);
    EXPECT_FALSE(root.activeSelf());
    // The body was hidden at death and must be shown again before reuse. activeSelf reads its own
    // flag, so the inactive root does not matter.
    EXPECT_TRUE(body->activeSelf());
    for (const VehicleWheelSlot& wheel : car->carCtrl->Wheels())
        EXPECT_TRUE(wheel.model->gameObject().activeSelf());

    // Reactivation is what resets the car: health, bar and death flag start afresh, and the
    // detached explosion is attached again.
    root.SetActive(true);
    EXPECT_FALSE(car->death);
    EXPECT_FLOAT_EQ(car->HP, 10);
    EXPECT_NEAR(car->HPSlider->localScale().x, 1.6f, 1e-5f);
    EXPECT_EQ(car->DeathPart->transform().parent(), &root.transform());
}

TEST_F(HealthTest, WreckThatNeverCameFromThePoolIsDestroyed) {
    CarHealthSystem* car = MakeOtherCar(CarKind::Bandit, 10);
    // A Ref turns false once its object is destroyed, which a plain pointer could not tell. There
    // is no pool handle on this car, so destruction is the expected end.
    Ref<GameObject> root = &car->gameObject();
    Ram(*car, *player, 15);
    Steps(160);
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace damagetest
