#include "city/StartGenerate.h"

#include "city/SmoothFollow.h"
#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/InitialisationParametrs.h"
#include "core/SavedKeys.h"
#include "jobs/BusAI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/services/Ads.h"
#include "platform/text/Format.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/CarMETERS.h"
#include "vehicle/FuelRig.h"
#include "vehicle/GasolineControl.h"
#include "vehicle/MobileController.h"
#include "vehicle/RadarCamControl.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* InUse = "Use";
constexpr const char* MainPivot = "CarStuff/Cameras/pivotFotMainCame";
constexpr const char* InsidePivot = "CarStuff/Cameras/pivotFotInsideCam";
constexpr const char* SalonPivot = "CarStuff/Cameras/pivotFotSalonCam";

// The scene's catalog holder, or the loaded asset when the holder is not up (a test building a bare scene).
const Catalogs* Catalog() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->All) return infos->All;
    auto asset = Infos::Asset();
    return asset.get();
}

std::string PathOf(const Transform* t) { return t ? t->path() : std::string(); }

struct CameraSetup {
    bool inside;
    float height, heightDamping, distance, rotationDamping, nearClip;
    bool hidesBanner;
};

CameraSetup SetupFor(CameraType type) {
    switch (type) {
        case CameraType::Back: return {false, 1.9f, 2000.0f, 7.0f, 3.0f, 0.3f, false};
        case CameraType::Back2: return {false, 2.2f, 2000.0f, 7.3f, 3000.0f, 0.3f, false};
        case CameraType::Back3: return {false, 3.0f, 2000.0f, 20.0f, 3000.0f, 0.3f, false};
        case CameraType::Top: return {false, 20.0f, 2.0f, 7.5f, 3.0f, 0.3f, false};
        case CameraType::Inside: return {true, 0.0f, 2000.0f, 0.1f, 2000.0f, 0.1f, true};
        case CameraType::Front: return {false, 2.5f, 2000.0f, 7.5f, 3000.0f, 0.3f, false};
        case CameraType::Salon: return {false, 0.0f, 20.0f, 0.1f, 20.0f, 0.1f, true};
    }
    return {false, 1.9f, 2000.0f, 7.5f, 3000.0f, 0.3f, false};
}

}  // namespace

void StartGenerate::Awake() { Instance = this; }

void StartGenerate::OnDestroy() {
    if (engine::VehicleController* controller = playerCarController.get())
        controller->cameraChangeRequested.RemoveListener(cameraKeyListener);
    // The banner outlives the city: leaving from an inside view must not keep it hidden in the next scene.
    SetBannerHidden(false);
    if (Instance.get() == this) Instance.reset();
}

int StartGenerate::SpawnStationIndex() const {
    const int saved = PlayerPrefs::GetInt(keys::Spawn, 0);
    if (saved >= 0 && std::size_t(saved) < stationSpawns.size()) return saved;
    // A stale index (the station list changed) reads as damaged, like any other bad saved value.
    Debug::LogWarning("StartGenerate: the saved spawn station " + engine::ToInvariant(saved) + " is out of range (" +
                      engine::ToInvariant(int(stationSpawns.size())) + " stations); using station 0");
    return 0;
}

GameObject* StartGenerate::SpawnCar(const Transform& spawn) {
    const Catalogs* catalog = Catalog();
    if (!catalog || catalog->PlayerCarI.PlayerCar.empty()) {
        Debug::LogError("StartGenerate: no car catalog, so no player car");
        return nullptr;
    }
    const std::vector<CarVariant>& cars = catalog->PlayerCarI.PlayerCar;
    const CarVariant* chosen = nullptr;
    for (const CarVariant& car : cars)
        if (PlayerPrefs::GetString(keys::CarState(car.CarName)) == InUse) {
            chosen = &car;
            break;
        }
    if (!chosen) {
        // The car shop's own repair: the first car becomes the car in use, so a city entered directly still plays.
        chosen = &cars.front();
        PlayerPrefs::SetString(keys::CarState(chosen->CarName), InUse);
        Debug::LogWarning("StartGenerate: no car is in use; " + chosen->CarName + " is now the car in use");
    }
    const engine::Template* carTemplate = Templates::Find(chosen->CarPref);
    if (!carTemplate) return nullptr;
    return engine::Instantiate(*carTemplate, spawn.position(), spawn.rotation());
}

void StartGenerate::SeatDriver() {
    const Catalogs* catalog = Catalog();
    CarCustomizator* record = CarCustomizator::Instance.get();
    if (!catalog || !record) return;
    Transform* seat = record->DriverSpawnPotion.get();
    for (const Character& character : catalog->PlayerCharI.PlayerCharacter) {
        if (PlayerPrefs::GetString(keys::CharacterState(character.CharacterName)) != InUse) continue;
        const engine::Template* driverTemplate = Templates::Find(character.CharacterPref);
        if (!driverTemplate) return;
        if (!seat) {
            Debug::LogWarning("StartGenerate: the car has no driver's seat for " + character.CharacterName);
            return;
        }
        GameObject* driver = engine::Instantiate(*driverTemplate, seat->position(), seat->rotation(), seat);
        // The dashboard poses and hides this driver, and seats no default one of its own.
        if (CarMETERS* meters = record->GetComponent<CarMETERS>(); meters && driver)
            meters->TakeDriver(*driver);
        else if (driver)
            Debug::LogWarning("StartGenerate: the car has no dashboard to take " + character.CharacterName);
        return;
    }
}

void StartGenerate::FindPivots(GameObject& car) {
    Transform& root = car.transform();
    centerCamera = root.Find(MainPivot);
    insideCamera = root.Find(InsidePivot);
    salonCamera = root.Find(SalonPivot);
    for (const char* path : {MainPivot, InsidePivot, SalonPivot})
        if (!root.Find(path)) Debug::LogWarning("StartGenerate: the car has no camera pivot " + std::string(path));
}

void StartGenerate::Start() {
    // The spawn station.
    if (stationSpawns.empty()) {
        Debug::LogError("StartGenerate: the scene has no spawn stations, so no player car");
        return;
    }
    Transform* spawn = stationSpawns[std::size_t(SpawnStationIndex())].get();
    if (!spawn) {
        Debug::LogError("StartGenerate: the spawn station's transform is gone, so no player car");
        return;
    }
    OurSpawnPotion = spawn;
    spawn->gameObject().SetActive(false);

    // The car in use.
    GameObject* car = SpawnCar(*spawn);
    if (!car) {
        Debug::LogError("StartGenerate: no player car was spawned; the camera stays where it is");
        return;
    }
    PlayerCar = car;
    // A car never shown in the garage gets its first-run state here, before its fuel component reads it.
    if (GasolineControl* fuel = car->GetComponent<GasolineControl>())
        InitialisationParametrs::EnsureFirstRunState(fuel->key, fuel->bodyMesh ? fuel->bodyMesh->mesh() : nullptr);

    // The driver in use, on the seat of the car just made.
    SeatDriver();

    // The car's components take the scene's widgets: the hold mark, the dashboard's needles and labels, and the
    // fuel gauge with its charge pop-up.
    if (BusAI* points = car->GetComponent<BusAI>()) {
        points->spriteCircle = spriteCircle;
        points->spriteFillAmontCircle = spriteFillAmontCircle;
    }
    if (CarMETERS* meters = car->GetComponent<CarMETERS>()) {
        meters->labSpeed = labSpeed;
        meters->labRPM = labRPM;
        meters->labGear = labGear;
        meters->arrowSpeed = arrowSpeed;
        meters->arrowRPM = arrowRPM;
    } else {
        Debug::LogWarning("StartGenerate: the player car has no dashboard; the speedometer stays still");
    }
    if (GasolineControl* fuel = car->GetComponent<GasolineControl>())
        HandFuelHud(*fuel, {sprite_gasoline, benzArrow, sprShtrafi, uisprShtrafi, labTypeShtraf, labShtrafValue,
                            alarmIcon});

    // The controller that drives it; its camera key asks for the next view, as the HUD's camera button does.
    playerCarController = car->GetComponent<engine::VehicleController>();
    if (engine::VehicleController* controller = playerCarController.get()) {
        engine::Ref<StartGenerate> self = this;
        cameraKeyListener = controller->cameraChangeRequested.AddListener([self] {
            if (StartGenerate* start = self.get()) start->ChangeCamera(false);
        });
    } else {
        Debug::LogWarning("StartGenerate: the player car has no vehicle controller");
    }
    // The HUD's light and indicator buttons act on it.
    if (MobileController* hub = MobileController::Instance.get()) hub->car = playerCarController;

    // The navigation line rides ahead of the car.
    if (GameObject* line = navLine.get()) {
        line->transform().SetParent(&car->transform(), false);
        line->transform().SetLocalPosition({0.0f, 0.0f, 5.0f});
        line->transform().SetLocalRotation(Quaternion::identity());
    }

    // The radar camera hovers over the car.
    if (RadarCamControl* radar = radarCam ? radarCam->GetComponent<RadarCamControl>() : nullptr)
        radar->target = &car->transform();
    else
        Debug::LogWarning("StartGenerate: no radar camera to point at the car");
    // The map takes the car once its controller is in the scene.

    // The pivots of the car's own views.
    FindPivots(*car);

    // The front view looks back at the car's nose from ahead of it.
    GameObject* front = GameObject::Create("Front Camera");
    front->transform().SetParent(&car->transform(), false);
    front->transform().SetLocalPosition(Vector3::zero());
    front->transform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    frontCamera = &front->transform();

    // Every city start begins behind the car.
    UserSettings::SetCamera(CameraType::Back);

    setCamera(centerCamera.get(), 1.9f, 2000.0f, 7.0f, 3.0f);
}

void StartGenerate::setCamera(Transform* target, float h, float hd, float d, float rd) {
    SmoothFollow* follow = followCamera.get();
    if (!follow) {
        Debug::LogWarning("StartGenerate: no follow camera to set");
        return;
    }
    if (target) follow->Target = target;
    if (h >= 0.0f) follow->Height = h;
    if (hd >= 0.0f) follow->HeightDamping = hd;
    if (d >= 0.0f) follow->Distance = d;
    if (rd >= 0.0f) follow->RotationDamping = rd;
}

void StartGenerate::ChangeCamera(bool returnToCurrentCamera) {
    const CameraType type = returnToCurrentCamera ? UserSettings::Camera() : UserSettings::GetNextCameraType();
    UserSettings::SetCamera(type);
    ApplyCameraType(type);
}

void StartGenerate::ApplyCameraType(CameraType type) {
    const CameraSetup setup = SetupFor(type);
    Transform* target = nullptr;
    switch (type) {
        case CameraType::Back:
        case CameraType::Back2:
        case CameraType::Back3: target = centerCamera.get(); break;
        case CameraType::Top: target = PlayerCar ? &PlayerCar->transform() : nullptr; break;
        case CameraType::Inside: target = insideCamera.get(); break;
        case CameraType::Front: target = frontCamera.get(); break;
        case CameraType::Salon: target = salonCamera.get(); break;
    }
    if (SmoothFollow* follow = followCamera.get()) follow->insideCam = setup.inside;
    setCamera(target, setup.height, setup.heightDamping, setup.distance, setup.rotationDamping);

    engine::Camera* camera = followCamera ? followCamera->GetComponent<engine::Camera>() : nullptr;
    if (!camera) camera = engine::Camera::main();
    if (camera) camera->nearClipPlane = setup.nearClip;

    SetBannerHidden(setup.hidesBanner);
}

void StartGenerate::SetBannerHidden(bool hidden) {
    if (hidden == hiddenAd) return;
    hiddenAd = hidden;
    // Banners come from the secondary network first; the ads controller, when present, owns the fallback.
    if (hidden)
        engine::Ads::Secondary().HideBanner();
    else
        engine::Ads::Secondary().ShowBanner();
}

bool StartGenerate::TeleportPlayer(const Vector3& position, std::optional<float> yaw) {
    GameObject* car = PlayerCar.get();
    if (!car) return false;
    Transform& t = car->transform();
    const Quaternion rotation = yaw ? Quaternion::Euler(0.0f, *yaw, 0.0f) : t.rotation();
    t.SetPositionAndRotation(position, rotation);
    if (auto* body = car->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    return true;
}

void StartGenerate::Reflect(engine::ClassBuilder<StartGenerate>& c) {
    using Self = StartGenerate;
    c.Method("ChangeCamera", &Self::ChangeCameraByFlag)
        .Field("hiddenAd", &Self::hiddenAd)
        .Property<std::string>("PlayerCar", [](Self& s) { return s.PlayerCar ? s.PlayerCar->transform().path() : ""; })
        .Property<bool>("playerCarController", [](Self& s) { return bool(s.playerCarController); })
        .Property<std::string>("OurSpawnPotion", [](Self& s) { return PathOf(s.OurSpawnPotion.get()); })
        .Property<std::string>("centerCamera", [](Self& s) { return PathOf(s.centerCamera.get()); })
        .Property<std::string>("insideCamera", [](Self& s) { return PathOf(s.insideCamera.get()); })
        .Property<std::string>("salonCamera", [](Self& s) { return PathOf(s.salonCamera.get()); })
        .Property<std::string>("frontCamera", [](Self& s) { return PathOf(s.frontCamera.get()); });
}

}  // namespace citydrive
