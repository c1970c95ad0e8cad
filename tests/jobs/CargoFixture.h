/*
 * Sets up a small cargo economy that tests can drive by hand. The constructor fills the catalog
 * with four made-up cargo kinds, and MakeWorld then builds the zones, HUD, car and controller in
 * that order. A test calls MakeWorld first, because the controller and HUD pointers are null until
 * then. After that, Offer writes a known contract onto a point, Take accepts it and waits for
 * loading, and Carried hands back the loaded objects. Counters fed by window, cargo and advert
 * events let tests check how often each was raised.
 */
#pragma once
// Two cargo stations on the navigation test world (each pickup 10 m from its own delivery zone, far from the
// other's), the job HUD with the cargo windows, and a player car with a load bed of 4 small and 2 big slots.
#include <string>
#include <vector>

#include "../platform/nav/NavTestSupport.h"
#include "JobsFixture.h"
#include "core/SavedKeys.h"
#include "jobs/Cargo.h"
#include "jobs/CargoController.h"
#include "jobs/CargoLoadController.h"
#include "jobs/CargoRig.h"
#include "platform/nav/NavSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Label.h"
#include "vehicle/CarCustomizator.h"
#include "world/CityData.h"

namespace jobstest {

using citydrive::Cargo;
using citydrive::CargoController;
using citydrive::CargoLoadController;
using citydrive::CargoPoint;
using citydrive::CargoVariant;

// The flags say which slot sizes a kind may use, and both may be set, as for Glass. The template
// path follows from the name, so "Crates" gives "Cargo/TestCrates"; names must therefore differ
// between kinds.
inline CargoVariant Kind(std::string name, bool small, bool big, float massForOne = 1, int32_t minMass = 2,
                         int32_t maxMass = 4) {
    CargoVariant k;
    k.CargoName = name;
    k.Reward = 0.5f;
    k.Hrypkost = 100;
    k.MinMass = minMass;
    k.MaxMass = maxMass;
    k.SmallSpawnPoint = small;
    k.BigSpawnPoint = big;
    k.MassForOneObj = massForOne;
    k.CargoVariantGO = "Cargo/Test" + name;
    return k;
}

class CargoTest : public JobsTest {
protected:
    // Indices into AllCargo, used by Offer. They must follow the order of the list filled in the
    // constructor.
    static constexpr int Crates = 0, Beams = 1, Glass = 2, Feathers = 3;

    CargoTest() {
        NavSystem::Current()->SetNavMesh(navtest::WorldMesh());
        citydrive::CargoInfo& info = catalog().CargoI;
        info.MinDistance = 30;
        info.AllCargo = {Kind("Crates", true, false), Kind("Beams", false, true), Kind("Glass", true, true),
                         Kind("Feathers", true, false, 3, 1, 2)};
        // Comes after AllCargo is filled, since the catalog it receives must already hold the test
        // kinds.
        citydrive::RegisterCargoTemplates(catalog());
        // Starting from zero lets a test compare karma with plain totals such as 35 or -35.
        catalog().EnemyI.SetPlayerKarma(0);
    }
    ~CargoTest() override { NavAreas::Reset(); }

    // Builds everything and runs past the first offers.
    void MakeWorld(int stations = 2) {
        // There are two entries in each array, so stations may be at most 2. A pickup's own exit
        // is 10 m away, under the MinDistance of 30, while the other station's exit is about 92 m
        // away (60 m on one axis, 70 m on the other).
        const Vector3 pickups[2] = {{-35, 1.5f, -35}, {35, 1.5f, 35}};
        const Vector3 exits[2] = {{-35, 1.5f, -25}, {25, 1.5f, 35}};
        citydrive::CityData city;
        for (int s = 0; s < stations; ++s) {
            citydrive::CityStation& station = city.stations.emplace_back();
            station.name = "Station" + std::to_string(s);
            station.pickup = {"S" + std::to_string(s) + "Cargo", "CargoPoint", {pickups[s], {8, 3, 8}, 0}};
            station.delivery = {"S" + std::to_string(s) + "Exit", "ExitPoint", {exits[s], {8, 3, 8}, 0}};
            for (const citydrive::CityZone* zone : {&station.pickup, &station.delivery})
                StaticBox(zone->name, zone->box.center, zone->box.size, true)->gameObject().SetTag(zone->tag);
        }
        hud = MakeHud();
        car = MakePlayerCar();
        auto* record = car.root->AddComponent<citydrive::CarCustomizator>();
        record->DefaultMass = car.body->mass();
        record->Tonazh = 10;
        GameObject* points = Make("LoadPoints", {});
        // Passing false keeps the holder's local position, so the slots below are measured from
        // the car.
        points->transform().SetParent(&car.root->transform(), false);
        // Each of the two rows gets small slots at x -0.45 and 0.45 with a big one midway between
        // them.
        for (float z : {1.0f, -1.0f}) {
            for (float x : {-0.45f, 0.45f}) Slot(*points, "SmallSpawnPoint", {x, BedTop, z});
            Slot(*points, "BigSpawnPoint", {0, BedTop, z});
        }
        citydrive::AttachCargoToPlayerCar(*car.root);
        controller = &citydrive::BuildCargoInCity(city);
        citydrive::BuildCargoHud(*hudObject->transform().parent());
        subscriptions.push_back(controller->ContractWindowClose.Add([this] { ++taken; }));
        subscriptions.push_back(controller->DeliveryWindowClose.Add([this] { ++closed; }));
        subscriptions.push_back(controller->ChangeCargoObjCount.Add([this] { ++countChanges; }));
        subscriptions.push_back(hud->NonRewardedAdRequested.Add([this] { ++adverts; }));
        // The division turns seconds into 0.02 s steps; the 5 extra steps cover the rounding down
        // and carry the world past the moment itself.
        Steps(int(CargoController::FirstOffersDelay / 0.02f) + 5);
    }

    // Neither index is checked, so station must be below the number given to MakeWorld.
    CargoPoint& Point(int station) { return controller->Station[size_t(station)].CargPoint.front(); }
    GameObject* Exit(int station) { return controller->Station[size_t(station)].ExitPointLegal.get(); }
    GameObject* Window(bool offer) {
        return (offer ? controller->CargoContractWindows : controller->CargoDeliveryWindows).get();
    }
    bool Shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }

    // Puts an offer of that kind on station 0's point and recolours.
    CargoPoint& Offer(int kind, int32_t mass, int32_t reward) {
        CargoPoint& point = Point(0);
        // Overwrites whatever the first offers put here, so the contract no longer depends on
        // them. A Crates object weighs 1, so a mass of 4 loads 4 objects.
        point.CargoOnPoint = catalog().CargoI.AllCargo[size_t(kind)];
        point.Mass = mass;
        point.Reward = reward;
        controller->swapPointsColor();
        return point;
    }
    // Opens and takes the offer, then waits until every object is on the bed.
    void Take(CargoPoint& point) {
        // SelectCargoVariant takes no argument, so the contract has to be opened on the wanted
        // point first.
        controller->OpenCargoContract(point);
        controller->SelectCargoVariant();
        // Allows 0.25 s for each object: 4 objects give 1 s, or 50 steps, plus 5 spare. The count
        // is read after the contract is taken.
        Steps(int(0.25f * float(controller->CargoObjCount()) / 0.02f) + 5);
    }
    // Empty entries are skipped, so positions here can differ from those in _cargoObj. The
    // pointers are plain and do not keep the objects alive.
    std::vector<Cargo*> Carried() const {
        std::vector<Cargo*> out;
        for (const auto& t : controller->_cargoObj)
            if (t) out.push_back(t->gameObject().GetComponent<Cargo>());
        return out;
    }
    // A missing label yields a text that fails the comparison instead of a null access.
    static std::string Text(const Ref<Label>& label) { return label ? label->text() : "<none>"; }

    static constexpr float BedTop = 1.25f;  // the fixture car's body top
    std::vector<Transform*> smallSlots, bigSlots;
    BusController* hud = nullptr;
    vehicletest::Car car;
    CargoController* controller = nullptr;
    // Counted from MakeWorld on; a test that wants only later events sets the counter back to 0
    // first.
    int taken = 0, closed = 0, countChanges = 0, adverts = 0;
    std::vector<citydrive::Subscription> subscriptions;

private:
    void Slot(GameObject& parent, const char* name, const Vector3& at) {
        GameObject* slot = Make(name, {});
        slot->transform().SetParent(&parent.transform(), false);
        // Set after parenting, because the position is relative to the load points' holder.
        slot->transform().SetLocalPosition(at);
        (std::string(name) == "BigSpawnPoint" ? bigSlots : smallSlots).push_back(&slot->transform());
    }
};

}  // namespace jobstest
