#pragma once
// Shared pieces of the decor builders: batched static meshes, named group objects and road lookups.
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "world/CityData.h"

namespace citydrive::decor {

// Heights of the street layers the props stand on.
inline constexpr float RoadTop = 0.02f;
inline constexpr float PavementTop = 0.15f;

engine::Matrix4x4 BoxMatrix(const engine::Vector3& center, const engine::Vector3& size, float yaw);
engine::Matrix4x4 PoseMatrix(const CityPose& pose);
float YawOf(const engine::Vector3& direction);

engine::GameObject* MakeObject(const std::string& name, engine::Transform* parent);
// An empty object at the pose, for later code to read positions and facings from.
engine::GameObject* MakePoint(const std::string& name, engine::Transform* parent, const CityPose& pose);

// The closest point of a road's centre line to some point, with the road's directions there.
struct RoadSpot {
    const CityRoad* road = nullptr;
    engine::Vector3 point;    // on the centre line, at ground height
    engine::Vector3 along;    // unit, in the road's point order
    engine::Vector3 outward;  // unit, across the road toward the asked point (right of `along` when on the line)
    float distance = 0.0f;    // from the centre line, on the ground plane
};

// From the point to the road's centre line, on the ground plane.
float DistanceToRoad(const CityRoad& road, const engine::Vector3& point);

// Boxes of one look gathered over every builder and drawn as a single mesh, with a static collider when solid.
struct Batch {
    engine::MaterialPtr material;
    bool solid = false;
    std::vector<engine::CombineInstance> pieces;
};

class DecorKit {
public:
    DecorKit(const CityData& city, engine::Transform* cityRoot);

    const CityData& city;
    engine::MeshPtr unitBox;
    engine::MeshPtr unitPlane;  // 1 x 1 on the ground plane, facing up

    // The batch of that name, made with the colour and collision the first time it is asked for.
    Batch& Get(const std::string& name, engine::Color color, bool solid,
               engine::ShaderKind kind = engine::ShaderKind::Lit);
    void AddBox(Batch& batch, const engine::Matrix4x4& m) { batch.pieces.push_back({unitBox, 0, m}); }
    // A horizontal strip lying on the surface at height y, from a to b.
    void AddStrip(Batch& batch, const engine::Vector3& a, const engine::Vector3& b, float width, float y);
    // Combines every batch into one object each under "Decor" below the city root.
    void Emit();

    RoadSpot NearestRoad(const engine::Vector3& point) const;
    // Within `margin` of any road's carriageway, or of any building, on the ground plane.
    bool OnCarriageway(const engine::Vector3& point, float margin, const CityRoad* except = nullptr) const;
    bool InBuilding(const engine::Vector3& point, float margin) const;

private:
    engine::Transform* cityRoot;
    std::map<std::string, Batch> batches;
};

// A bus or tram shelter: its back wall runs along `along` through `back`, its roof reaches `depth` toward `inward`.
void AddShelter(DecorKit& kit, const engine::Vector3& back, const engine::Vector3& along,
                const engine::Vector3& inward, float length, float depth);

// A flat piece of pavement: `across` runs along its right, `along` along its facing.
struct PavementPiece {
    engine::Vector3 center;
    float across = 0.0f;
    float along = 0.0f;
    float yaw = 0.0f;
};
// The corners where a street's pavement stops short of the crossing street, up to that street's kerb.
std::vector<PavementPiece> PavementCorners(const DecorKit& kit);
void BuildPavementCorners(DecorKit& kit);

void BuildTransit(DecorKit& kit);      // tram line and stops, overhead wires, bus stops and routes
void BuildJobPoints(DecorKit& kit);    // disks, billboards, trailers, services, speed cameras, control points
void BuildPeoplePoints(DecorKit& kit); // parking lots, traffic spawns, walking loops, taxi points

}  // namespace citydrive::decor
