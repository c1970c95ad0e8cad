/*
 * Keeps a car's hit points and its temper through collisions. OnCollisionEnter first decides
 * whether the car fights back or the player is fined, then passes the impact speed to TakeDMG as
 * damage. That method updates smoke, top speed and the health bar, or starts Explosion once the
 * points run out. A driven wreck waits and goes through Recycle, while a parked one is just
 * switched off. Because cars can be used again, OnEnable restores health and calm driving, and
 * OnDisable brings back the parts the explosion hid. takeDMG is the cooldown flag that blocks
 * further hits for a while.
 */
#include "vehicle/CarHealthSystem.h"

#include "core/Catalogs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/VehicleAIDriver.h"
#include "vehicle/DamageRig.h"

namespace citydrive {

using engine::Vector3;

void CarHealthSystem::OnEnable() {
    if (!carCtrl) carCtrl = GetComponent<engine::VehicleAIDriver>();
    death = false;
    HP = MaxHP;
    // A zero scale counts as not measured yet; applying it would collapse the bar.
    if (HPSlider && hpBarScale != Vector3::zero()) HPSlider->SetLocalScale(hpBarScale);
    if (engine::ParticleSystem* boom = DeathPart.get()) {
        // Explosion detaches this effect from the car, so a reused car has to take it back.
        boom->transform().SetParent(&transform());
        boom->transform().SetPosition(transform().position());
    }
    if (engine::VehicleAIDriver* ai = carCtrl.get()) {
        DamageLinks::SetField(gameObject(), "SecurityMode", true);
        DamageLinks::SetField(gameObject(), "Fight", false);
        ai->aiType = engine::AIType::FollowWaypoints;
        ai->targetChase.reset();
        ai->maximumSpeed = CalmTopSpeed;
        inFight = false;
    }
}

void CarHealthSystem::Start() {
    carCtrl = GetComponent<engine::VehicleAIDriver>();
    // A car without an AI driver counts as parked, which rules out fighting back and changes how
    // it explodes.
    parkingCar = !carCtrl;
    if (!body)
        if (engine::Transform* found = transform().FindDescendant("Body")) body = &found->gameObject();
    if (engine::Transform* bar = HPSlider.get()) {
        // Bar width per percent of health; HPPercent below is the hit points per percent. With 200
        // points and a bar 2 wide they are 0.02 and 2, so 50 points give 50 / 2 * 0.02 = 0.5.
        SliderPercent = bar->localScale().x * 0.01f;
        hpBarScale = bar->localScale();
        HPSS = bar->localScale().x;
    }
    HPPercent = HP * 0.01f;
    // Found by method name, so the component offering Agro is what marks the car as an enemy.
    _myEnemy = DamageLinks::FindWithMethod(gameObject(), "Agro");
    if (_myEnemy) Enemy = true;
    if (const EnemyInfo* enemies = DamageLinks::Enemies()) chanceForAgro = enemies->ChanceToAgroForPeace;
}

void CarHealthSystem::OnDisable() {
    // Covers a car disabled before its wreck was recycled, and a parked car, which Explosion
    // deactivates right after hiding its parts.
    if (wreckHidden) ShowWreckParts(true);
}

bool CarHealthSystem::Bandit() const { return kind == CarKind::Bandit; }

bool CarHealthSystem::DrawAgro() const { return float(engine::Random::Range(0, 100)) <= chanceForAgro; }

void CarHealthSystem::TurnOn(engine::Transform& target) {
    inFight = true;
    attacker = &target;
    if (engine::VehicleAIDriver* ai = carCtrl.get()) {
        DamageLinks::SetField(gameObject(), "SecurityMode", false);
        DamageLinks::SetField(gameObject(), "Fight", true);
        ai->aiType = engine::AIType::ChasePlayer;
        ai->targetChase = &target;
        ai->maximumSpeed = ChaseTopSpeed;
    }
    // Raised last, so listeners find the attacker and the chase settings already in place.
    turnedOnAttacker.Invoke(*this);
}

void CarHealthSystem::OnCollisionEnter(const engine::Collision& collision) {
    const float speed = collision.relativeVelocity.magnitude();
    // The cooldown mutes reactions as well as damage, and a NaN speed fails the comparison and is
    // dropped.
    if (!(speed > MinHitSpeed) || takeDMG || !collision.gameObject) return;
    engine::GameObject& other = *collision.gameObject;
    const bool byPlayer = other.CompareTag("Player");
    if (byPlayer) {
        if (parkingCar) {
            DamageLinks::ShowFine(1);
        } else if (!inFight) {
            if (IsHunter()) {
                // A hunter runs its own Agro by name and skips the random draw that other cars
                // make when the player hits them.
                if (_myEnemy) _myEnemy->classInfo().Call(_myEnemy.get(), "Agro", {});
                inFight = true;
                attacker = &other.transform();
                DamageLinks::SetField(gameObject(), "Fight", true);
                DamageLinks::ShowChaseWindow(Bandit() ? 2 : 3);
                turnedOnAttacker.Invoke(*this);
            } else if (DrawAgro()) {
                TurnOn(other.transform());
            } else {
                DamageLinks::ShowFine(1);
            }
        }
    } else if (other.CompareTag("AI") && !parkingCar && !inFight && DrawAgro()) {
        // Between AI cars a failed draw passes quietly, with no fine.
        TurnOn(other.transform());
    }
    // Objects on the default layer can still provoke the car above, but they cause no damage and
    // start no cooldown.
    if (other.layer() == engine::LayerMask::Default) return;
    TakeDMG(speed, byPlayer);
    takeDMG = true;
    // Called by its registered name; until it runs, takeDMG keeps turning hits away.
    Invoke("CanTakeDMG", HitCooldown);
}

void CarHealthSystem::TakeDMG(float dmg, bool player) {
    HP -= dmg;
    if (HP <= 0.0f) {
        if (death) return;  // a burning wreck rammed again earns nothing more
        death = true;
        StartCoroutine(Explosion());
        if (player) {
            const EnemyInfo* enemies = DamageLinks::Enemies();
            // With a step of 5, a bandit brings 10 karma, a police car costs 10 and another car
            // costs 5.
            const float step = enemies ? enemies->KarmaForKill : 0.0f;
            if (kind == CarKind::Bandit)
                DamageLinks::ChangeKarma(2.0f * step);
            else if (kind == CarKind::Police)
                DamageLinks::ChangeKarma(-2.0f * step);
            else
                DamageLinks::ChangeKarma(-step);
        }
        return;
    }
    if (engine::Transform* bar = HPSlider.get()) {
        // A hide still pending from the last hit would cut this showing short.
        if (bar->gameObject().activeSelf()) CancelInvoke("HideHPSlider");
        bar->gameObject().SetActive(true);
    }
    engine::ParticleSystem* small = SmallSmokeColum.get();
    engine::ParticleSystem* big = BigSmokeColum.get();
    // Tested before the half mark because values under a quarter pass both. For 200 points the
    // marks are 50 and 100.
    if (HP < MaxHP * 0.25f && !(big && big->isPlaying())) {
        if (engine::VehicleAIDriver* ai = carCtrl.get()) ai->maximumSpeed = CrippledTopSpeed;
        if (big) big->Play();
        if (small) small->Stop();
    } else if (HP < MaxHP * 0.5f && !(small && small->isPlaying())) {
        if (engine::VehicleAIDriver* ai = carCtrl.get()) ai->maximumSpeed *= 0.7f;
        if (small) small->Play();
    }
    if (engine::Transform* bar = HPSlider.get()) {
        Vector3 scale = bar->localScale();
        if (HPPercent > 0.0f) scale.x = HP / HPPercent * SliderPercent;
        bar->SetLocalScale(scale);
        // Must come before HPSS is updated, as the chunk is placed by the bar's width before this
        // hit.
        SpawnChunk(dmg);
        HPSS = scale.x;
    }
    Invoke("HideHPSlider", TimeForHide);
}

void CarHealthSystem::SpawnChunk(float dmg) {
    engine::Transform* bar = HPSlider.get();
    if (!DMGSlider.build || !bar || HPPercent <= 0.0f) return;
    const float width = dmg / HPPercent * SliderPercent;
    // Created beside the bar so that local position, rotation and scale can be taken from it, then
    // detached below so the car no longer carries it along.
    engine::GameObject* chunk = engine::Instantiate(DMGSlider, bar->parent());
    if (!chunk) return;
    engine::Transform& t = chunk->transform();
    t.SetLocalRotation(bar->localRotation());
    Vector3 scale = bar->localScale();
    scale.x = width;
    t.SetLocalScale(scale);
    Vector3 at = bar->localPosition();
    // Starts the chunk at the low-x edge of the old bar plus an offset of 0.1. For a bar 2 wide
    // and a chunk 0.1 wide, x moves by -1 + 0.05 + 0.1 = -0.85.
    at.x = at.x - HPSS * 0.5f + width * 0.5f + 0.1f;
    t.SetLocalPosition(at);
    t.SetParent(nullptr);
    const Vector3 scatter{float(engine::Random::Range(-15, 0)), float(engine::Random::Range(-15, 0)),
                          float(engine::Random::Range(-5, 5))};
    const float strength = float(engine::Random::Range(5, 12));
    if (auto* rb = chunk->GetComponent<engine::Rigidbody>())
        rb->AddForce((transform().forward() + scatter) * strength);
    engine::Destroy(chunk, 1.0f);
}

void CarHealthSystem::HideHPSlider() {
    if (HPSlider) HPSlider->gameObject().SetActive(false);
}

void CarHealthSystem::CanTakeDMG() { takeDMG = false; }

void CarHealthSystem::ShowWreckParts(bool shown) {
    // Wheels and body are switched only on driven cars; a parked car disappears whole when
    // Explosion deactivates it.
    if (engine::VehicleAIDriver* ai = carCtrl.get()) {
        for (const engine::VehicleWheelSlot& wheel : ai->Wheels())
            if (wheel.model) wheel.model->gameObject().SetActive(shown);
        if (body) body->SetActive(shown);
    }
    if (Migalka) Migalka->gameObject().SetActive(shown);
    wreckHidden = !shown;
}

engine::Routine CarHealthSystem::Explosion() {
    death = true;
    HideHPSlider();
    if (SmallSmokeColum) SmallSmokeColum->Stop();
    if (BigSmokeColum) BigSmokeColum->Stop();
    ShowWreckParts(false);
    if (engine::ParticleSystem* boom = DeathPart.get()) {
        // Detached first, so that deactivating or recycling the car does not cut the effect off.
        boom->transform().SetParent(nullptr);
        boom->Play();
    }
    if (parkingCar) {
        gameObject().SetActive(false);
        co_return;
    }
    co_await engine::WaitForSeconds(WreckLife);
    Recycle();
}

void CarHealthSystem::Recycle() {
    // The reset goes first, because after the next step the car is either back in the pool or
    // being destroyed.
    DamageLinks::Call(gameObject(), "setResetAndReverseTime");
    // Pursuers are built for their chase and never came from the traffic pool.
    if (!DamageLinks::Call(gameObject(), "ReturnToPool")) engine::Destroy(&gameObject());
}

// Invoke finds HideHPSlider and CanTakeDMG by the names given here, so a rename has to be made in
// both places.
void CarHealthSystem::Reflect(engine::ClassBuilder<CarHealthSystem>& c) {
    c.Field("MaxHP", &CarHealthSystem::MaxHP)
        .Field("HP", &CarHealthSystem::HP)
        .Field("TimeForHide", &CarHealthSystem::TimeForHide)
        .Field("death", &CarHealthSystem::death)
        .Field("inFight", &CarHealthSystem::inFight)
        .Field("parkingCar", &CarHealthSystem::parkingCar)
        .Field("Enemy", &CarHealthSystem::Enemy)
        .Field("chanceForAgro", &CarHealthSystem::chanceForAgro)
        .Method("HideHPSlider", &CarHealthSystem::HideHPSlider)
        .Method("CanTakeDMG", &CarHealthSystem::CanTakeDMG)
        .Routine("Explosion", &CarHealthSystem::Explosion);
}

}  // namespace citydrive
