#pragma once
// Builds the player's rig when the city starts (the car at the saved spawn station, the driver, the camera
// pivots, the follow camera) and switches between the camera types.
#include <optional>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
class Transform;
class VehicleController;
}  // namespace engine

namespace citydrive {

class SmoothFollow;

class StartGenerate : public engine::Component {
public:
    static inline engine::Ref<StartGenerate> Instance;

    // Set by the scene.
    engine::Ref<SmoothFollow> followCamera;
    engine::Ref<engine::GameObject> mapContr;  // the map that follows the car
    engine::Ref<engine::GameObject> mabContr;  // the map the fuel component reports to
    engine::Ref<engine::GameObject> navLine;
    engine::Ref<engine::GameObject> radarCam;  // carries the RadarCamControl that follows the car
    engine::Ref<engine::GameObject> spriteCircle;
    engine::Ref<engine::Sprite> spriteFillAmontCircle;
    engine::Ref<engine::Label> labSpeed;
    engine::Ref<engine::Label> labRPM;
    engine::Ref<engine::Label> labGear;
    engine::Ref<engine::Transform> arrowSpeed;
    engine::Ref<engine::Transform> arrowRPM;
    engine::Ref<engine::Sprite> sprite_gasoline;
    engine::Ref<engine::Transform> benzArrow;
    engine::Ref<engine::GameObject> sprShtrafi;
    engine::Ref<engine::Sprite> uisprShtrafi;
    engine::Ref<engine::Label> labTypeShtraf;
    engine::Ref<engine::Label> labShtrafValue;
    engine::Ref<engine::GameObject> alarmIcon;
    // The spawn transform of every cargo station, in station order; "Spawn" indexes it.
    std::vector<engine::Ref<engine::Transform>> stationSpawns;

    // Set at run time.
    engine::Ref<engine::GameObject> PlayerCar;
    engine::Ref<engine::VehicleController> playerCarController;
    engine::Ref<engine::Transform> OurSpawnPotion;
    engine::Ref<engine::Transform> centerCamera;
    engine::Ref<engine::Transform> insideCamera;
    engine::Ref<engine::Transform> salonCamera;
    engine::Ref<engine::Transform> frontCamera;
    // True while an inside view keeps the banner advert hidden.
    bool hiddenAd = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Points the follow camera at `target` (when given) and sets each value that is 0 or more; a negative value
    // leaves its field as it is.
    void setCamera(engine::Transform* target, float h, float hd, float d, float rd);
    // The next camera type of the cycle, or the current one again when returnToCurrentCamera is set.
    void ChangeCamera(bool returnToCurrentCamera);
    // Moves the player's car, its velocities zeroed; without a yaw it keeps its heading. False without a car.
    bool TeleportPlayer(const engine::Vector3& position, std::optional<float> yaw);

    static void Reflect(engine::ClassBuilder<StartGenerate>& c);

private:
    int SpawnStationIndex() const;
    engine::GameObject* SpawnCar(const engine::Transform& spawn);
    void SeatDriver();
    void FindPivots(engine::GameObject& car);
    void ApplyCameraType(CameraType type);
    void SetBannerHidden(bool hidden);
    // Script and button entry for ChangeCamera: the registry passes flags as integers.
    void ChangeCameraByFlag(int returnToCurrentCamera) { ChangeCamera(returnToCurrentCamera != 0); }

    int cameraKeyListener = 0;
};

}  // namespace citydrive
