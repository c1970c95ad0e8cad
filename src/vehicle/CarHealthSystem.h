#pragma once
// Hit points of every car but the player's: a bar above the car, smoke as it weakens, an explosion, karma for the
// player's kills, and the chance that a rammed car turns on whoever hit it.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Listeners.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Renderer;
class Transform;
class VehicleAIDriver;
}  // namespace engine

namespace citydrive {

// Who the car is, for karma: wrecking a bandit pleases the city, wrecking the police or a bystander does not.
enum class CarKind : int { Traffic = 0, Parked = 1, Police = 2, Bandit = 3 };

class CarHealthSystem : public engine::Component {
public:
    static constexpr float MinHitSpeed = 7.0f;   // softer contacts are parking bumps
    static constexpr float HitCooldown = 0.5f;   // one crash counts once
    static constexpr float WreckLife = 3.0f;     // seconds a wreck burns before it is recycled
    static constexpr float CalmTopSpeed = 40.0f;
    static constexpr float ChaseTopSpeed = 60.0f;
    static constexpr float CrippledTopSpeed = 7.0f;

    float MaxHP = 35.0f;
    float HP = 35.0f;
    engine::Ref<engine::Transform> HPSlider;   // its x scale shows HP
    engine::Template DMGSlider;                // the chunk that flies off the bar on a hit; none when unset
    float TimeForHide = 2.0f;
    engine::Ref<engine::ParticleSystem> SmallSmokeColum;
    engine::Ref<engine::ParticleSystem> BigSmokeColum;
    engine::Ref<engine::ParticleSystem> DeathPart;
    engine::Ref<engine::Renderer> Migalka;     // roof beacon, optional
    engine::Ref<engine::GameObject> body;      // hidden with the wheels when the car burns; "Body" when unset

    float SliderPercent = 0.0f;
    float HPPercent = 0.0f;
    float HPSS = 0.0f;
    engine::Vector3 hpBarScale;                // zero until the car first starts

    bool death = false;
    bool takeDMG = false;
    bool inFight = false;
    bool parkingCar = false;
    bool Enemy = false;
    CarKind kind = CarKind::Traffic;
    float chanceForAgro = 20.0f;

    engine::Ref<engine::VehicleAIDriver> carCtrl;  // none on parked cars
    engine::Ref<engine::Component> _myEnemy;       // the hunter behaviour of police and bandit cars

    // The car chose to fight: the chase that follows is driven elsewhere.
    engine::Ref<engine::Transform> attacker;
    engine::Listeners<CarHealthSystem&> turnedOnAttacker;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void TakeDMG(float dmg, bool player);
    void HideHPSlider();
    void CanTakeDMG();
    engine::Routine Explosion();

    static void Reflect(engine::ClassBuilder<CarHealthSystem>& c);

private:
    bool IsHunter() const { return Enemy || kind == CarKind::Police || kind == CarKind::Bandit; }
    bool Bandit() const;
    // A whole-number draw 0..99 against chanceForAgro.
    bool DrawAgro() const;
    void TurnOn(engine::Transform& target);
    void SpawnChunk(float dmg);
    void ShowWreckParts(bool shown);
    void Recycle();

    bool wreckHidden = false;
};

}  // namespace citydrive
