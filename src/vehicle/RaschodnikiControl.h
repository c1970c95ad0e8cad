#pragma once
// Makes every car's saved body undamaged once, the first time the game runs after an update that changed the
// bodies. Fuel and damage levels are left as saved.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace citydrive {

class RaschodnikiControl : public engine::Component {
public:
    std::vector<std::string> keys;           // the cars' store prefixes
    std::vector<engine::MeshPtr> meshBodys;  // each car's undamaged body, in the order of `keys`
    int SbrosMesheiAfterUpdate = 0;          // the saved flag as read

    void Start() override;

    static void Reflect(engine::ClassBuilder<RaschodnikiControl>& c);
};

}  // namespace citydrive
