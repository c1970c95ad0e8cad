/*
 * Turns an object towards a camera transform, borrowing the one StartGenerate's follow camera sits
 * on when none is set.
 */
#include "city/LookToMainCam.h"

#include "city/SmoothFollow.h"
#include "city/StartGenerate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace citydrive {

void LookToMainCam::Start() { tform = &transform(); }

void LookToMainCam::Update() {
    engine::Transform* self = tform.get();
    if (!self) return;
    if (engine::Transform* camera = target.get()) {
        self->LookAt(camera->position());
        return;
    }
    const StartGenerate* start = StartGenerate::Instance.get();
    // While either object is missing, target stays empty and the lookup runs again next frame.
    if (const SmoothFollow* follow = start ? start->followCamera.get() : nullptr) target = &follow->transform();
}

}  // namespace citydrive
