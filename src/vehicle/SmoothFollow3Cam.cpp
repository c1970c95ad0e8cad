/*
 * Start takes the rig's transform and applies the near view, and the two view methods later swap
 * those settings through setCamera. LateUpdate checks the references and hands over to Chase,
 * which turns the heading, places the rig, aims it and last of all deals with obstacles. The
 * heading is carried between frames in currentRotation. Target merely switches the movement on:
 * the position followed is that of playerCar.
 */
#include "vehicle/SmoothFollow3Cam.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace citydrive {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float CameraEaseRate = 3.0f;  // the camera back onto the rig's origin, per second
constexpr float PivotEaseRate = 10.0f;  // the pivot back to rest, per second
constexpr float ObstacleClearance = 0.2f;

}  // namespace

void SmoothFollow3Cam::Start() {
    _tform = &transform();
    curCam = 0;
    setCamera(cam1pivot.get(), 1.9f, 10.0f, 7.0f, 3.0f);
}

void SmoothFollow3Cam::setCamera(Transform* target, float h, float hd, float d, float rd) {
    if (target) Target = target;
    if (h >= 0.0f) Height = h;
    if (hd >= 0.0f) HeightDamping = hd;
    if (d >= 0.0f) Distance = d;
    if (rd >= 0.0f) RotationDamping = rd;
}

void SmoothFollow3Cam::CarCameraActive() {
    // Outside the chase mode the call changes nothing, not even the body's visibility.
    if (curCam != 0) return;
    setCamera(cam1pivot.get(), 1.9f, 10.0f, 7.0f, 3.0f);
    if (engine::Camera* camera = myCam.get()) camera->nearClipPlane = 0.3f;
    ShowCar();
}

void SmoothFollow3Cam::AeroCameraActive() {
    setCamera(cam1pivot.get(), 5.5f, 300.0f, 29.5f, 300.0f);
    ShowCar();
}

void SmoothFollow3Cam::ShowCar() {
    if (engine::GameObject* body = playerMeshVisible.get()) body->SetActive(true);
}

void SmoothFollow3Cam::LateUpdate() {
    if (!Target || curCam != 0) return;
    engine::GameObject* car = playerCar.get();
    if (!car || !_tform) return;
    Chase(car->transform(), engine::Time::deltaTime());
}

void SmoothFollow3Cam::Chase(Transform& car, float dt) {
    Transform& rig = *_tform;
    // The Lerp weight below is a rate times the frame time: a RotationDamping of 3 and a 0.02 s
    // frame give 0.06, so about 6% of the remaining turn is made in that frame.
    wantedRotation = car.rotation();
    // Turning the wanted heading, not the current one, lets the half turn go through the same
    // easing.
    if (engine::Input::GetKey(engine::KeyCode::B)) wantedRotation = wantedRotation * Quaternion::Euler(0, 180, 0);
    // At launch the rig takes its place at once instead of swinging in from wherever the scene left it.
    if (engine::Time::realtimeSinceStartup() <= SnapSeconds)
        currentRotation = wantedRotation;
    else
        currentRotation = Quaternion::Lerp(currentRotation, wantedRotation, RotationDamping * dt);

    const Vector3 carPosition = car.position();
    // With a Distance of 7, a Height of 1.9 and a car at the origin heading along +z, the rig
    // lands at (0, 1.9, -7).
    targetPosition = carPosition - currentRotation * Vector3::forward() * Distance + Vector3::up() * Height;
    rig.SetPosition(targetPosition);
    if (engine::Camera* camera = myCam.get()) {
        Transform& lens = camera->transform();
        lens.SetLocalPosition(Vector3::Lerp(lens.localPosition(), Vector3::zero(), CameraEaseRate * dt));
    }
    // Aiming comes after the move, because the direction to the car depends on where the rig now
    // stands.
    rig.LookAt(carPosition);
    if (engine::GameObject* rest = pivot.get()) {
        Transform& p = rest->transform();
        p.SetLocalPosition(Vector3::Lerp(p.localPosition(), Vector3::zero(), PivotEaseRate * dt));
        p.SetLocalRotation(Quaternion::Lerp(p.localRotation(), Quaternion::identity(), PivotEaseRate * dt));
    }
    if (useOcclusion) PullInFrontOfObstacles(car);
}

void SmoothFollow3Cam::PullInFrontOfObstacles(Transform& car) {
    Transform& rig = *_tform;
    const Vector3 from = car.position();
    const Vector3 toRig = rig.position() - from;
    const float length = toRig.magnitude();
    // A rig exactly on the car has no direction to cast along, and the division by length below
    // would be by zero.
    if (length <= 0.0f) return;
    // The nearest solid that is not part of the car: a trigger, or one of the car's own colliders nearer than a
    // wall, must not hide the wall.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, toRig / length, length, occlusionLayerMask,
                                                                     engine::QueryTriggerInteraction::Ignore)) {
        if (hit.collider->isTrigger() || hit.collider->transform().IsChildOf(car)) continue;
        // The step along the surface normal keeps the rig 0.2 off the wall instead of in its face.
        // The first hit accepted ends the search, so the order of the hits matters.
        rig.SetPosition(hit.point + hit.normal * ObstacleClearance);
        return;
    }
}

void SmoothFollow3Cam::Reflect(engine::ClassBuilder<SmoothFollow3Cam>& c) {
    using Self = SmoothFollow3Cam;
    c.Method("CarCameraActive", &Self::CarCameraActive)
        .Method("AeroCameraActive", &Self::AeroCameraActive)
        .Method("CarCameraChange_Click", &Self::CarCameraChange_Click)
        .Field("useOcclusion", &Self::useOcclusion)
        .Field("Distance", &Self::Distance)
        .Field("Height", &Self::Height)
        .Field("HeightDamping", &Self::HeightDamping)
        .Field("RotationDamping", &Self::RotationDamping)
        .Field("curCam", &Self::curCam)
        .Field("targetPosition", &Self::targetPosition);
}

}  // namespace citydrive
