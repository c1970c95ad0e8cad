/*
 * Overwrites the saved body of each listed car that has a mesh with its undamaged vertices, once
 * per preference store.
 */
#include "vehicle/RaschodnikiControl.h"

#include "core/ArrayPrefs.h"
#include "core/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

void RaschodnikiControl::Start() {
    // The member keys hides the namespace of that name, hence the qualified citydrive::keys.
    SbrosMesheiAfterUpdate = engine::PlayerPrefs::GetInt(citydrive::keys::BodiesReset, 0);
    if (SbrosMesheiAfterUpdate == 1) return;
    // Set before the loop, so a car skipped below is not retried on a later start.
    engine::PlayerPrefs::SetInt(citydrive::keys::BodiesReset, 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const engine::Mesh* body = i < meshBodys.size() ? meshBodys[i].get() : nullptr;
        if (!body) {
            engine::Debug::LogWarning("RaschodnikiControl: no body mesh for '" + keys[i] + "'; its body is kept");
            continue;
        }
        ArrayPrefs::SetVector3Array(citydrive::keys::CarBody(keys[i]), body->vertices());
    }
}

void RaschodnikiControl::Reflect(engine::ClassBuilder<RaschodnikiControl>& c) {
    c.Field("SbrosMesheiAfterUpdate", &RaschodnikiControl::SbrosMesheiAfterUpdate);
}

}  // namespace citydrive
