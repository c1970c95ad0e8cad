#pragma once
// A third-person chase rig: after all movement of the frame it sits `Distance` behind and `Height` above the car,
// its heading easing towards the car's, and looks at the car. Holding B swings it round to look at the car from
// ahead. With occlusion on it is pulled in front of whatever solid lies between the car and the rig. Two buttons
// switch between the near view and the high one.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class SmoothFollow3Cam : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Camera> myCam;  // a child of the rig, eased back onto the rig's origin
    engine::Ref<engine::Transform> cam1pivot;
    engine::Ref<engine::GameObject> playerCar;
    engine::Ref<engine::GameObject> playerMeshVisible;
    engine::Ref<engine::GameObject> pivot;  // eased back to rest every frame
    bool useOcclusion = false;
    std::uint32_t occlusionLayerMask = engine::LayerMask::Everything;
    float Distance = 10.0f;
    float Height = 5.0f;
    // Kept with the view settings; the chase itself holds the rig at exactly Height.
    float HeightDamping = 2.0f;
    float RotationDamping = 3.0f;  // heading follow rate per second

    // The current viewpoint; nothing moves while it is unset.
    engine::Ref<engine::Transform> Target;
    int curCam = 0;  // 0 is the chase
    engine::Ref<engine::Transform> _tform;
    engine::Quaternion currentRotation = engine::Quaternion::identity();
    engine::Quaternion wantedRotation = engine::Quaternion::identity();
    engine::Vector3 targetPosition;

    // Until the application has run this long the heading snaps to the car's instead of easing.
    static constexpr float SnapSeconds = 1.0f;

    void Start() override;
    void LateUpdate() override;

    // Points the rig at `target` (when given) and sets each value that is 0 or more; a negative value leaves its
    // field as it is.
    void setCamera(engine::Transform* target, float h, float hd, float d, float rd);
    // The near view (in the chase mode only) and the high one; both show the car's body.
    void CarCameraActive();
    void AeroCameraActive();
    // Bound to a button that switches nothing.
    void CarCameraChange_Click() {}

    static void Reflect(engine::ClassBuilder<SmoothFollow3Cam>& c);

private:
    void Chase(engine::Transform& car, float dt);
    void PullInFrontOfObstacles(engine::Transform& car);
    void ShowCar();
};

}  // namespace citydrive
