#include "core/InitialisationParametrs.h"

#include "core/ArrayPrefs.h"
#include "core/SavedKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshFilter.h"

namespace citydrive {
namespace {

constexpr float FullTank = 100.0f;

}  // namespace

void InitialisationParametrs::Start() {
    keyBenz = keys::CarFuel(key);
    keyRazbitost = keys::CarDamage(key);
    keyKuzov = keys::CarBody(key);

    firstZapusk = ArrayPrefs::GetBool(keys::CarInitialised(key));
    if (!firstZapusk) WriteFirstRunState();

    levelGasoline = engine::PlayerPrefs::GetFloat(keyBenz);
    levelRazbitost = engine::PlayerPrefs::GetFloat(keyRazbitost);
    curMesh = ArrayPrefs::GetVector3Array(keyKuzov);

    engine::Mesh* mesh = meshBody ? meshBody->mesh() : nullptr;
    const std::size_t vertexCount = mesh ? std::size_t(mesh->vertexCount()) : 0;
    if (curMesh.size() != vertexCount) {
        WriteFirstRunState();
        curMesh = ArrayPrefs::GetVector3Array(keyKuzov);
    }
    if (mesh) {
        mesh->SetVertices(curMesh);
        mesh->RecalculateBounds();
    }
}

void InitialisationParametrs::WriteFirstRunState() {
    ArrayPrefs::SetBool(keys::CarInitialised(key), true);
    engine::PlayerPrefs::SetFloat(keyBenz, FullTank);
    engine::PlayerPrefs::SetFloat(keyRazbitost, 0.0f);
    std::vector<engine::Vector3> intact;
    if (engine::Mesh* mesh = meshBody ? meshBody->mesh() : nullptr) intact = mesh->vertices();
    ArrayPrefs::SetVector3Array(keyKuzov, intact);
}

void InitialisationParametrs::Reflect(engine::ClassBuilder<InitialisationParametrs>& c) {
    c.Field("key", &InitialisationParametrs::key)
        .Field("firstZapusk", &InitialisationParametrs::firstZapusk)
        .Field("levelGasoline", &InitialisationParametrs::levelGasoline)
        .Field("levelRazbitost", &InitialisationParametrs::levelRazbitost);
}

}  // namespace citydrive
