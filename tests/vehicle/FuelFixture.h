/*
 * Sets up a one-van catalogue, a configured secure store and a fuel HUD for each test, and takes
 * the first two down afterwards. MakeCar writes fuel, damage and optionally the body shape to the
 * store, then hands over to BuildCar, which assembles the car and runs one physics step. The saved
 * state has to be written first, since the car is built against the store as it then stands. Cars
 * made in one test share the same store key and HUD.
 */
#pragma once
// A physics engine per test with a one-car catalogue, a configured secure store, a HUD canvas and a player car
// whose saved fuel, damage and body are written first, as the garage does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/StoreTestSupport.h"
#include "../platform/physics/PhysicsFixture.h"
#include "core/ArrayPrefs.h"
#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "core/Wallet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/FuelRig.h"
#include "vehicle/GasolineControl.h"

namespace fueltest {

using namespace engine;
using citydrive::GasolineControl;

inline constexpr const char* CarKey = "VanKey";

struct SavedCar {
    float fuel = 100.0f;
    float damage = 0.0f;
    // When false, nothing is written for the body, and a shape already stored under the key stays
    // there.
    bool saveBody = true;  // the garage's first-run body
};

// The helpers dereference the fuel component, so they work only on a car that BuildCar has
// returned.
struct FuelCar {
    GameObject* root = nullptr;
    GasolineControl* fuel = nullptr;
    Mesh* body() const { return fuel->bodyMesh->mesh(); }
    bool SmallSmoke() const { return fuel->SmallSmokePrt->isPlaying(); }
    bool BigSmoke() const { return fuel->BigSmokePrt->isPlaying(); }
};

class FuelTest : public physicstest::PhysicsTest {
protected:
    FuelTest() {
        auto catalogs = std::make_shared<citydrive::Catalogs>();
        citydrive::CarVariant van;
        // The car's CarCustomizator is given this same name, which ties it to this catalogue
        // entry.
        van.CarName = "Van";
        van.CarPrice = 50000;
        van.Durability = 70.0f;
        catalogs->PlayerCarI.PlayerCar = {van};
        catalogs->PlayerCarI.RepairCostCoef = 0.3f;
        catalogs->PlayerCarI.DefaultGasoline = 100.0f;
        catalogs->PlayerCarI.CostGasolinePerUnit = 4.0f;
        citydrive::Infos::SetAsset(catalogs);
        citydrive::SecurePrefs::Configure(store_test::TestSettings());

        GameObject* canvas = Engine::Current()->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        hud = citydrive::BuildFuelHud(canvas->transform());
    }
    // This runs before the base fixture's destructor. The catalogue and store settings are static,
    // so they would otherwise carry over into the next test.
    ~FuelTest() override {
        citydrive::SecurePrefs::Unconfigure();
        citydrive::Infos::SetAsset(nullptr);
    }

    // The saved vertices and the built mesh both come from this shape, so their vertex counts
    // agree.
    static MeshPtr BodyShape() { return Primitives::SubdividedBox({1.8f, 1.2f, 4.0f}, 2); }

    // Parts a test adds to the car while it is built, before any of its components wakes.
    using MoreParts = std::function<void(GameObject& car)>;

    // Writes the saved state, then builds and starts the car at `position`.
    FuelCar MakeCar(const SavedCar& saved, const Vector3& position = {0, 0, -50}, const MoreParts& more = {}) {
        PlayerPrefs::SetFloat(citydrive::keys::CarFuel(CarKey), saved.fuel);
        PlayerPrefs::SetFloat(citydrive::keys::CarDamage(CarKey), saved.damage);
        if (saved.saveBody) citydrive::ArrayPrefs::SetVector3Array(citydrive::keys::CarBody(CarKey), BodyShape()->vertices());
        return BuildCar(position, more);
    }

    // Called directly, it writes nothing first, so the car meets whatever the store already holds,
    // such as the state an earlier car saved.
    FuelCar BuildCar(const Vector3& position = {0, 0, -50}, const MoreParts& more = {}) {
        FuelCar car;
        {
            Engine::BuildScope hold(*Engine::Current());
            car.root = Engine::Current()->CreateObject("Van");
            car.root->SetTag("Player");
            car.root->transform().SetPosition(position);
            auto* box = car.root->AddComponent<BoxCollider>();
            // The collider is centred where the body sits and has its dimensions, covering heights
            // from 0.4 to 1.6.
            box->SetCenter({0, 1, 0});
            box->SetSize({1.8f, 1.2f, 4.0f});
            auto* rb = car.root->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            GameObject* shell = Engine::Current()->CreateObject("Body");
            shell->transform().SetParent(&car.root->transform(), false);
            shell->transform().SetLocalPosition({0, 1, 0});
            shell->AddComponent<MeshFilter>()->SetMesh(BodyShape());
            car.root->AddComponent<citydrive::CarCustomizator>()->CarName = "Van";
            car.fuel = citydrive::AttachFuelToPlayerCar(*car.root, CarKey);
            citydrive::HandFuelHud(*car.fuel, hud);
            // The extra parts come last, so a test can find the standard components here and
            // overwrite their values, the car name included, before they wake.
            if (more) more(*car.root);
        }
        Steps(1);
        return car;
    }

    // Rounds to whole steps of 0.02 s, so 0.5 s is 25 steps. Truncating could lose a step when the
    // float division lands just under a whole number.
    void Seconds(float s) { Steps(int(std::lround(s / 0.02f))); }

    citydrive::FuelHud hud;
};

}  // namespace fueltest
