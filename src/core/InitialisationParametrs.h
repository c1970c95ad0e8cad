#pragma once
// A car model's first-run state: on its first showing it stores full fuel, no damage and its intact body, and on
// every showing it puts the saved body shape back on its mesh. A saved body that no longer fits the model (the
// model changed) is reset with the rest of the first-run state.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace citydrive {

class InitialisationParametrs : public engine::Component {
public:
    // The car's store prefix, shared with its fuel component; it must differ from the car's catalogue name.
    std::string key;
    engine::Ref<engine::MeshFilter> meshBody;

    std::string keyBenz, keyRazbitost, keyKuzov;
    bool firstZapusk = false;
    float levelGasoline = 0.0f;
    float levelRazbitost = 0.0f;
    std::vector<engine::Vector3> curMesh;

    void Start() override;

    // The first-run state of the car with this prefix, written when it was never written or when the saved body
    // no longer fits `body` (so the car's fuel component finds full fuel, no damage and an intact body). The city
    // start calls it for a car that never passed through the garage.
    static void EnsureFirstRunState(const std::string& key, const engine::Mesh* body);

    static void Reflect(engine::ClassBuilder<InitialisationParametrs>& c);

private:
    static void WriteFirstRunState(const std::string& key, const engine::Mesh* body);
};

}  // namespace citydrive
