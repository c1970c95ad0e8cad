#pragma once
// A city in miniature for the damage tests: catalogs, the job HUD's fines banner, and builders for the player
// car (deformable "Body", fuel component, the damage seam) and for other cars with health.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/StoreTestSupport.h"
#include "../platform/vehicle/VehicleFixture.h"
#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/SecurePrefs.h"
#include "jobs/BusController.h"
#include "platform/core/Random.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "vehicle/CarDamage2.h"
#include "vehicle/CarHealthSystem.h"
#include "vehicle/CheckCollision.h"
#include "vehicle/DamageRig.h"
#include "vehicle/GasolineControl.h"

namespace damagetest {

using namespace engine;
using citydrive::CarKind;

struct PlayerCar {
    vehicletest::Car car;
    citydrive::CarDamage2* damage = nullptr;
    citydrive::GasolineControl* gas = nullptr;
    MeshFilter* body = nullptr;
};

class DamageTest : public vehicletest::VehicleTest {
protected:
    static constexpr int CarLayer = 8;

    DamageTest() {
        citydrive::SecurePrefs::Configure(store_test::TestSettings());
        citydrive::Infos::SetAsset(std::make_shared<citydrive::Catalogs>());
        Engine::Current()->CreateObject("Infos")->AddComponent<citydrive::Infos>();
        hud = Engine::Current()->CreateObject("JobHud")->AddComponent<citydrive::BusController>();
        Random::ClearForced();
    }
    ~DamageTest() override {
        // The HUD charges a running fine when it goes, which needs the secure store still configured.
        Engine::Current()->Shutdown();
        Random::ClearForced();
        citydrive::Infos::SetAsset(nullptr);
        citydrive::SecurePrefs::Unconfigure();
    }

    citydrive::EnemyInfo& enemies() { return *citydrive::Infos::Instance->EnemyI; }

    // The player's car as the templates build it, with a subdivided 2 x 1 x 4 box as its body, through the seam.
    PlayerCar MakePlayerCar(const Vector3& at = {0, 0, 0}, const std::string& storeKey = "TestCarState") {
        PlayerCar p;
        p.car = MakeCar("PlayerCar", at);
        p.car.root->SetTag("Player");
        p.car.root->SetLayer(CarLayer);
        GameObject* bodyObject = Engine::Current()->CreateObject("Body");
        bodyObject->transform().SetParent(&p.car.root->transform(), false);
        bodyObject->transform().SetLocalPosition({0, 1.0f, 0});
        p.body = bodyObject->AddComponent<MeshFilter>();
        p.body->SetSharedMesh(Primitives::SubdividedBox({2, 1, 4}, 8));
        p.gas = p.car.root->AddComponent<citydrive::GasolineControl>();
        p.gas->key = storeKey;
        p.gas->bodyMesh = p.body;
        p.gas->intactMesh = Primitives::SubdividedBox({2, 1, 4}, 8);
        citydrive::AttachDamageToPlayerCar(*p.car.root);
        p.damage = p.car.root->GetComponent<citydrive::CarDamage2>();
        Steps(1);
        return p;
    }

    // A traffic, parked or hunter car standing still, with health through the seam.
    citydrive::CarHealthSystem* MakeOtherCar(CarKind kind, float maxHp = 35, const Vector3& at = {0, 0, 30}) {
        vehicletest::CarOptions options;
        options.aiDriver = kind != CarKind::Parked;
        vehicletest::Car car = MakeCar("OtherCar", at, 0, options);
        car.root->SetTag("AI");
        car.root->SetLayer(CarLayer);
        citydrive::CarHealthSystem* health = citydrive::AttachHealthToTrafficCar(*car.root, maxHp, kind);
        Steps(1);
        return health;
    }

    // What one side of a contact hears, as the physics layer reports it.
    static Collision Hit(GameObject& other, const Vector3& relativeVelocity, const Vector3& point = {},
                         const Vector3& normal = {0, 0, 1}) {
        Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.relativeVelocity = relativeVelocity;
        ContactPoint contact;
        contact.point = point;
        contact.normal = normal;
        c.contacts.push_back(contact);
        return c;
    }

    citydrive::BusController* hud = nullptr;
};

}  // namespace damagetest
