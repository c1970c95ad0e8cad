#pragma once
// A physics world with a flat ground, a catalog with its own penalty and needs values, fresh simulated ad
// networks, a localisation table with the job HUD's keys, and builders for the job HUD and a player car.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "../core/LocalizationFixture.h"
#include "../platform/vehicle/VehicleFixture.h"
#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/SecurePrefs.h"
#include "core/SecureSettings.h"
#include "core/Wallet.h"
#include "jobs/BusAI.h"
#include "jobs/BusController.h"
#include "jobs/CarPath.h"
#include "jobs/JobRig.h"
#include "platform/services/Ads.h"
#include "platform/services/ServiceQueue.h"
#include "platform/ui/Canvas.h"

namespace jobstest {

using namespace engine;
using namespace citydrive;

// Joins every point event of the job HUD and counts what it hears, per trigger type.
class PointOwner : public Component {
public:
    std::array<int, TriggerTypeCount> fired{};
    std::array<int, TriggerTypeCount> left{};

    void Join(BusController& hud) {
        for (int i = 0; i < TriggerTypeCount; ++i) {
            const size_t type = size_t(i);
            subscriptions.push_back(hud.PointFired[type].Add([this, type](BusAI&, Collider&) { ++fired[type]; }));
            subscriptions.push_back(hud.PointLeft[type].Add([this, type](BusAI&, Collider&) { ++left[type]; }));
        }
    }
    int Fired(ETriggerType t) const { return fired[size_t(t)]; }
    int Left(ETriggerType t) const { return left[size_t(t)]; }

private:
    std::vector<Subscription> subscriptions;
};

class JobsTest : public vehicletest::VehicleTest {
protected:
    JobsTest() {
        Ads::Reset();
        ServiceQueue::Main().Clear();
        Localizator::Unload();
        EXPECT_TRUE(SecurePrefs::ConfigureFrom(loc_test::DataFolder()));  // the wallet lives in the secure store
        auto catalog = std::make_shared<Catalogs>();
        catalog->PlayerCharI.PeopleKillPenalty = 1001;
        catalog->PlayerCharI.HitCarPenalty = 502;
        catalog->PlayerCharI.RetLightPenalty = 103;
        catalog->PlayerCharI.SpeedCamPenalty = 504;
        catalog->PlayerCharI.MaxSleepValue = 12.5f;
        catalog->PlayerCharI.MaxHungryValue = 7.5f;
        catalog->EnemyI.KarmaForKill = 15.0f;
        Infos::SetAsset(catalog);
    }
    ~JobsTest() override {
        // The engine goes after this fixture, with the secure store already gone: a fine still showing is dropped.
        if (BusController* hud = BusController::Instance.get()) hud->showShtrafflag = false;
        ServiceQueue::Main().Clear();
        Ads::Reset();
        Infos::SetAsset(nullptr);
        Localizator::Unload();
        SecurePrefs::Unconfigure();
    }

    Catalogs& catalog() { return *Infos::Asset(); }

    // The HUD under a canvas, with its texts translated; started by a first step.
    BusController* MakeHud() {
        GameObject* canvas = Make("Canvas", {});
        canvas->AddComponent<Canvas>();
        auto* language = Make("Localization", {})->AddComponent<LocalizationLanguage>();
        language->text = loc_test::Wrap(
            "<Line text=\"Route\"><en>Route</en></Line>"
            "<Line text=\"Red_Light\"><en>Red light</en></Line>"
            "<Line text=\"auto_collision\"><en>Car crash</en></Line>"
            "<Line text=\"WATCH\"><en>Watch</en></Line>");
        language->langs = {citydrive::Language::English};
        hudObject = BuildJobHud(canvas->transform());
        Steps(1);
        return hudObject->GetComponent<BusController>();
    }

    // A settled player car with the job components, at the origin facing +z.
    vehicletest::Car MakePlayerCar() {
        vehicletest::Car car = MakeCar("PlayerCar", {0, 0, 0});
        car.root->SetTag("Player");
        AttachJobsToPlayerCar(*car.root);
        Steps(1);
        return car;
    }

    // A trigger zone parked far away, moved onto the car when a test wants the car inside.
    BoxCollider* Zone(const std::string& tag, const Vector3& size = {8, 4, 10}) {
        BoxCollider* zone = StaticBox(tag + "Zone", Away(), size, true);
        zone->gameObject().SetTag(tag);
        return zone;
    }
    static Vector3 Away() { return {300, 0, 300}; }
    static void Put(Collider& zone, const Vector3& at) { zone.transform().SetPosition(at); }

    GameObject* hudObject = nullptr;
};

}  // namespace jobstest
