/*
 * Collects the city's static decoration as boxes and flat strips sorted into named batches, then
 * turns each non-empty batch into one merged mesh object under a "Decor" node. The builders share
 * one kit: they fetch a batch by name, append pieces to it, and nothing is drawn until Emit runs
 * at the end. The road and building queries work on the ground plane against the same city data,
 * so pieces can be placed relative to roads and kept off carriageways and footprints.
 */
#include "scenes/CityDecor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "scenes/CityDecorKit.h"

namespace citydrive {

using namespace engine;

void TrafficSpawnPoint::Reflect(ClassBuilder<TrafficSpawnPoint>& c) {
    c.Field("radius", &TrafficSpawnPoint::radius);
    c.Field("waypoint", &TrafficSpawnPoint::waypoint);
    c.Field("lane", &TrafficSpawnPoint::lane);
}

namespace decor {

// Size goes in as the scale, so a unit mesh comes out with the full extents of the box: x across,
// z along the yaw direction.
Matrix4x4 BoxMatrix(const Vector3& center, const Vector3& size, float yaw) {
    return Matrix4x4::TRS(center, Quaternion::Euler(0.0f, yaw, 0.0f), size);
}

Matrix4x4 PoseMatrix(const CityPose& pose) {
    return Matrix4x4::TRS(pose.position, Quaternion::Euler(0.0f, pose.yaw, 0.0f), Vector3::one());
}

// Degrees about +y, with x as the first atan2 argument so that +z gives 0 and +x gives 90.
float YawOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * 57.2957795f; }

GameObject* MakeObject(const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->transform().SetParent(parent, false);
    return object;
}

GameObject* MakePoint(const std::string& name, Transform* parent, const CityPose& pose) {
    GameObject* object = MakeObject(name, parent);
    object->transform().SetPositionAndRotation(pose.position, Quaternion::Euler(0.0f, pose.yaw, 0.0f));
    return object;
}

DecorKit::DecorKit(const CityData& city, Transform* cityRoot)
    : city(city), unitBox(Primitives::Box()), unitPlane(Primitives::Plane(1.0f, 1)), cityRoot(cityRoot) {}

// The name alone is the key: colour, solid and kind count only on the first call for a name and
// are ignored afterwards. Callers such as AddShelter hold two returned references at once, so
// adding a batch must not move existing ones.
Batch& DecorKit::Get(const std::string& name, Color color, bool solid, ShaderKind kind) {
    auto [it, fresh] = batches.try_emplace(name);
    if (fresh) {
        it->second.material = std::make_shared<Material>(name, kind);
        it->second.material->color = color;
        it->second.solid = solid;
    }
    return it->second;
}

void DecorKit::AddStrip(Batch& batch, const Vector3& a, const Vector3& b, float width, float y) {
    Vector3 along = b - a;
    along.y = 0.0f;
    float length = along.magnitude();
    // Also guards the division by length below.
    if (length < 1e-3f) return;
    Vector3 mid = (a + b) * 0.5f;
    batch.pieces.push_back(
        {unitPlane, 0, BoxMatrix({mid.x, y, mid.z}, {width, 1.0f, length}, YawOf(along / length))});
}

void DecorKit::Emit() {
    Transform* root = &MakeObject("Decor", cityRoot)->transform();
    for (auto& [name, batch] : batches) {
        if (batch.pieces.empty()) continue;
        auto mesh = std::make_shared<Mesh>(name);
        mesh->CombineMeshes(batch.pieces, true);
        GameObject* object = MakeObject(name, root);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(batch.material);
        if (batch.solid) object->AddComponent<MeshCollider>()->SetMesh(mesh->vertices(), mesh->triangles());
    }
    // Ends the life of every Batch reference handed out by Get.
    batches.clear();
}

// Projects the point onto each road segment and keeps the closest hit; on a tie the earlier
// segment wins. For a segment from (0, 0) to (10, 0) in x, z and a point at (4, 3), t is 4, the
// closest spot (4, 0) and the distance 3. Without a usable segment the default RoadSpot comes
// back.
RoadSpot DecorKit::NearestRoad(const Vector3& point) const {
    RoadSpot best;
    float bestDistance = 1e30f;
    Vector3 flat{point.x, 0.0f, point.z};
    for (const CityRoad& road : city.roads) {
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            Vector3 a{road.points[i].x, 0.0f, road.points[i].z};
            Vector3 b{road.points[i + 1].x, 0.0f, road.points[i + 1].z};
            Vector3 step = b - a;
            float length = step.magnitude();
            if (length < 1e-3f) continue;
            Vector3 along = step / length;
            float t = std::clamp(Vector3::Dot(flat - a, along), 0.0f, length);
            Vector3 closest = a + along * t;
            float distance = (flat - closest).magnitude();
            if (distance >= bestDistance) continue;
            bestDistance = distance;
            Vector3 right{along.z, 0.0f, -along.x};
            // A point on the centre line has no direction away from it, so the road's right side
            // stands in.
            best = {&road, closest, along, distance > 1e-3f ? (flat - closest) / distance : right, distance};
        }
    }
    return best;
}

float DistanceToRoad(const CityRoad& road, const Vector3& point) {
    Vector3 flat{point.x, 0.0f, point.z};
    // Stays this large when the road has no usable segment, so OnCarriageway then reports no hit.
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
        Vector3 a{road.points[i].x, 0.0f, road.points[i].z};
        Vector3 b{road.points[i + 1].x, 0.0f, road.points[i + 1].z};
        Vector3 step = b - a;
        float length = step.magnitude();
        if (length < 1e-3f) continue;
        Vector3 along = step / length;
        float t = std::clamp(Vector3::Dot(flat - a, along), 0.0f, length);
        best = std::min(best, (flat - (a + along * t)).magnitude());
    }
    return best;
}

// The exception is matched by address, so it must point into this kit's own city.roads.
bool DecorKit::OnCarriageway(const Vector3& point, float margin, const CityRoad* except) const {
    for (const CityRoad& road : city.roads)
        if (&road != except && DistanceToRoad(road, point) < road.carriagewayHalfWidth + margin) return true;
    return false;
}

bool DecorKit::InBuilding(const Vector3& point, float margin) const {
    for (const CityBuilding& building : city.buildings) {
        CityBox grown = building.box;
        // Size is a full extent, so the margin counts twice: 10 wide with margin 1 becomes 12.
        grown.size.x += margin * 2.0f;
        grown.size.z += margin * 2.0f;
        if (BoxContainsXZ(grown, point)) return true;
    }
    return false;
}

// Back is the middle of the rear wall on the ground plane; along and inward should be
// perpendicular unit vectors.
void AddShelter(DecorKit& kit, const Vector3& back, const Vector3& along, const Vector3& inward, float length,
                float depth) {
    Batch& frame = kit.Get("DecorShelterFrame", {0.30f, 0.33f, 0.36f, 1.0f}, false);
    Batch& glass = kit.Get("DecorShelterGlass", {0.55f, 0.72f, 0.80f, 0.45f}, false, ShaderKind::Transparent);
    float yaw = YawOf(along);
    float base = PavementTop;
    float height = 2.5f;
    Vector3 roofCenter = back + inward * (depth * 0.5f);
    kit.AddBox(frame, BoxMatrix({roofCenter.x, base + height + 0.06f, roofCenter.z}, {depth, 0.12f, length}, yaw));
    kit.AddBox(glass, BoxMatrix({back.x, base + height * 0.5f, back.z}, {0.06f, height, length - 0.2f}, yaw));
    for (float end : {-0.5f, 0.5f}) {
        // With length 4 the posts centre at 1.95 either side, filling 1.9 to 2.0, flush with the
        // roof ends and touching the 3.8 long rear glass.
        Vector3 post = back + along * (end * (length - 0.1f));
        kit.AddBox(frame, BoxMatrix({post.x, base + height * 0.5f, post.z}, {0.1f, height, 0.1f}, yaw));
        Vector3 side = post + inward * (depth * 0.45f);
        kit.AddBox(glass, BoxMatrix({side.x, base + height * 0.5f, side.z}, {depth * 0.9f, height, 0.06f}, yaw));
    }
    // A bench along the back wall.
    Vector3 bench = back + inward * 0.35f;
    kit.AddBox(frame, BoxMatrix({bench.x, base + 0.45f, bench.z}, {0.4f, 0.08f, length * 0.6f}, yaw));
}

}  // namespace decor

void BuildCityDecor(const CityData& city, Transform* cityRoot) {
    decor::DecorKit kit(city, cityRoot);
    decor::BuildPavementCorners(kit);
    decor::BuildTransit(kit);
    decor::BuildJobPoints(kit);
    decor::BuildPeoplePoints(kit);
    // Must follow every builder, because pieces still in the kit vanish with it on return.
    kit.Emit();
}

}  // namespace citydrive
