/*
 * Restores a car's saved fuel, damage and body shape under keys built from its prefix, writing the
 * first-run values beforehand when the stored flag is missing. Start works on the component's own
 * mesh, while EnsureFirstRunState applies the same test to the store alone and leaves the mesh as
 * it is. Both judge a saved body only by its vertex count.
 */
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

    engine::Mesh* mesh = meshBody ? meshBody->mesh() : nullptr;
    // Holds the stored flag as it was read, so false means this is the first showing, and it stays
    // false after the write.
    firstZapusk = ArrayPrefs::GetBool(keys::CarInitialised(key));
    if (!firstZapusk) WriteFirstRunState(key, mesh);

    levelGasoline = engine::PlayerPrefs::GetFloat(keyBenz);
    levelRazbitost = engine::PlayerPrefs::GetFloat(keyRazbitost);
    curMesh = ArrayPrefs::GetVector3Array(keyKuzov);

    // A missing mesh counts as zero vertices, so only an empty saved body fits it.
    const std::size_t vertexCount = mesh ? std::size_t(mesh->vertexCount()) : 0;
    if (curMesh.size() != vertexCount) {
        WriteFirstRunState(key, mesh);
        curMesh = ArrayPrefs::GetVector3Array(keyKuzov);
    }
    if (mesh) {
        // This has to come after any first-run write, which takes the intact shape from the mesh's
        // current vertices. The bounds are then recomputed to match the moved vertices.
        mesh->SetVertices(curMesh);
        mesh->RecalculateBounds();
    }
}

void InitialisationParametrs::EnsureFirstRunState(const std::string& key, const engine::Mesh* body) {
    const std::size_t vertexCount = body ? std::size_t(body->vertexCount()) : 0;
    // With 1200 saved vertices and a body of 1300, the flag alone would pass but the counts
    // differ, so everything is rewritten, fuel and damage included.
    if (!ArrayPrefs::GetBool(keys::CarInitialised(key)) ||
        ArrayPrefs::GetVector3Array(keys::CarBody(key)).size() != vertexCount)
        WriteFirstRunState(key, body);
}

void InitialisationParametrs::WriteFirstRunState(const std::string& key, const engine::Mesh* body) {
    ArrayPrefs::SetBool(keys::CarInitialised(key), true);
    engine::PlayerPrefs::SetFloat(keys::CarFuel(key), FullTank);
    engine::PlayerPrefs::SetFloat(keys::CarDamage(key), 0.0f);
    ArrayPrefs::SetVector3Array(keys::CarBody(key), body ? body->vertices() : std::vector<engine::Vector3>{});
}

void InitialisationParametrs::Reflect(engine::ClassBuilder<InitialisationParametrs>& c) {
    c.Field("key", &InitialisationParametrs::key)
        .Field("firstZapusk", &InitialisationParametrs::firstZapusk)
        .Field("levelGasoline", &InitialisationParametrs::levelGasoline)
        .Field("levelRazbitost", &InitialisationParametrs::levelRazbitost);
}

}  // namespace citydrive
