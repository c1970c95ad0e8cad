/*
 * Builds the props tied to jobs and pickups from the city data: disks, billboards, trailer
 * anchors, speed cameras, service canopies and control points. Things that later code must find,
 * move or remove singly become objects of their own under named scene roots. Plain box geometry
 * goes into the kit's batches instead, already in world space, and appears only once the kit emits
 * them, so that has to happen after BuildJobPoints. The builders share no state apart from the
 * kit.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "scenes/CityDecorKit.h"

namespace citydrive::decor {

using namespace engine;

namespace {

// Makes a new material on every call, so callers that want sharing make one and pass it to several
// renderers.
MaterialPtr MakeMaterial(const std::string& name, Color color, ShaderKind kind = ShaderKind::Lit) {
    auto material = std::make_shared<Material>(name, kind);
    material->color = color;
    return material;
}

// Disks spin about their own vertical axis, so each is its own object; they all share one upright disc.
void BuildDisks(DecorKit& kit) {
    Transform* root = &MakeObject("Disks", nullptr)->transform();
    // The quarter turn that stands the cylinder on its rim is baked into the mesh. The object's
    // own rotation stays free for the spin, which would otherwise have to be combined with the
    // tilt.
    auto model = std::make_shared<Mesh>("DiskModel");
    model->CombineMeshes({{Primitives::Cylinder(0.45f, 0.06f, 24), 0,
                           Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(90.0f, 0.0f, 0.0f), Vector3::one())}},
                         true);
    MaterialPtr gold = MakeMaterial("Disk", {0.95f, 0.78f, 0.25f, 1.0f}, ShaderKind::Emissive);
    MaterialPtr sparkle = MakeMaterial("DiskSparkle", {1.0f, 0.9f, 0.4f, 1.0f}, ShaderKind::Unlit);
    for (const CityDisk& disk : kit.city.disks) {
        GameObject* object = MakeObject("Disk " + std::to_string(disk.id), root);
        object->transform().SetPosition(disk.position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(model);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(gold);
        renderer->castShadows = false;
        auto* trigger = object->AddComponent<SphereCollider>();
        // More than twice the disc's 0.45 m radius, so passing close by is enough to touch it.
        trigger->SetRadius(1.0f);
        trigger->SetIsTrigger(true);

        // The burst shown once the disk is taken; it starts off and plays when switched on.
        GameObject* effect = MakeObject("CoinPref", &object->transform());
        // Switched off before the particle system is added, so the burst has no chance to play
        // while the city is being built.
        effect->SetActive(false);
        // Tips the effect's forward axis to point straight up.
        effect->transform().SetLocalRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        auto* burst = effect->AddComponent<ParticleSystem>();
        burst->SetSharedMaterial(sparkle);
        burst->loop = false;
        burst->duration = 0.4f;
        // At 80 particles a second for 0.4 s a burst holds about 32, and the last of them fade out
        // roughly 1.3 s after the start.
        burst->emissionRate = 80.0f;
        burst->startLifetime = 0.9f;
        burst->startSpeed = 3.5f;
        burst->startSize = 0.2f;
        burst->startColor = sparkle->color;
        // The same colour as the start with zero alpha, so particles fade without changing hue.
        burst->endColor = Color{1.0f, 0.9f, 0.4f, 0.0f};
        burst->shapeAngle = 60.0f;
        burst->gravityModifier = 0.5f;
    }
}

// Boards face their pose's forward; each face has its own material for the advert to be painted on.
void BuildBillboards(DecorKit& kit) {
    Transform* root = &MakeObject("Billboards", nullptr)->transform();
    Batch& steel = kit.Get("DecorBillboardFrames", {0.22f, 0.23f, 0.25f, 1.0f}, false);
    MeshPtr face = Primitives::Quad(1.0f);
    for (const CityBillboard& board : kit.city.billboards) {
        GameObject* object = MakePoint(board.name, root, board.pose);
        Matrix4x4 pose = PoseMatrix(board.pose);
        float postHeight = 3.0f;
        // Height of the board's centre. A board 4 m high has its centre at 5 m and spans 3 to 7 m;
        // the posts are 5 m tall and end behind the middle of the board.
        float middle = postHeight + board.height * 0.5f;
        for (float side : {-0.35f, 0.35f})
            kit.AddBox(steel, pose * BoxMatrix({side * board.width, middle * 0.5f, -0.12f},
                                                {0.22f, middle, 0.22f}, 0.0f));
        // The backing shows 0.15 m round each edge of the advert. Its front, like that of the
        // posts, lies at z = -0.01, just behind the face at z = 0, so the surfaces do not flicker
        // through each other.
        kit.AddBox(steel, pose * BoxMatrix({0.0f, middle, -0.06f}, {board.width + 0.3f, board.height + 0.3f, 0.1f},
                                            0.0f));

        GameObject* faceObject = MakeObject("Board", &object->transform());
        faceObject->transform().SetLocalPosition({0.0f, middle, 0.0f});
        // The quad shows its front to -z: turned round, it faces the pose's forward.
        faceObject->transform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
        // All boards share one unit quad, so the size comes from the scale and only the material
        // differs.
        faceObject->transform().SetLocalScale({board.width, board.height, 1.0f});
        faceObject->AddComponent<MeshFilter>()->SetSharedMesh(face);
        faceObject->AddComponent<MeshRenderer>()->SetMaterial(
            MakeMaterial(board.name + " Advert", {0.92f, 0.92f, 0.90f, 1.0f}));
    }
}

// Parked-trailer models come with the trailer templates; here only the anchor where one is placed.
void BuildTrailerAnchors(DecorKit& kit) {
    // Made only when some point's zone cannot be found, so a city with all its zones gets no extra
    // root.
    Transform* fallback = nullptr;
    for (const CityTrailerPoint& point : kit.city.trailerPoints) {
        Transform* parent = nullptr;
        if (Engine* engine = Engine::Current())
            for (GameObject* o : engine->AllObjects())
                if (o->name == point.zone.name && o->CompareTag(point.zone.tag)) {
                    // The first object matching both name and tag wins. The search sees only what
                    // exists now, which is why the zones must be built earlier.
                    parent = &o->transform();
                    break;
                }
        if (!parent) {
            if (!fallback) fallback = &MakeObject("TrailerPoints", nullptr)->transform();
            parent = &MakeObject(point.zone.name, fallback)->transform();
        }
        // The pose is set in world space after parenting, so the anchor lands on the map position
        // wherever its zone object stands.
        MakeObject("TrailerSpawn", parent)
            ->transform()
            .SetPositionAndRotation(point.trailer.position, Quaternion::Euler(0.0f, point.trailer.yaw, 0.0f));
    }
}

// Each camera is its own solid object, since a camera that gets hit is removed on its own.
void BuildSpeedCameras(DecorKit& kit) {
    Transform* root = &MakeObject("SpeedCameras", nullptr)->transform();
    MeshPtr box = kit.unitBox;
    auto model = std::make_shared<Mesh>("SpeedCameraModel");
    // A post from the ground to 3.4 m, a head on top of it and a thin lens on the head's +z side,
    // so the camera looks along its pose's forward.
    model->CombineMeshes({{box, 0, BoxMatrix({0.0f, 1.7f, 0.0f}, {0.16f, 3.4f, 0.16f}, 0.0f)},
                          {box, 0, BoxMatrix({0.0f, 3.45f, 0.1f}, {0.42f, 0.36f, 0.7f}, 0.0f)},
                          {box, 0, BoxMatrix({0.0f, 3.45f, 0.47f}, {0.3f, 0.24f, 0.06f}, 0.0f)}},
                         true);
    MaterialPtr paint = MakeMaterial("SpeedCamera", {0.85f, 0.82f, 0.35f, 1.0f});
    for (const CitySpeedCamera& camera : kit.city.speedCameras) {
        GameObject* object = MakePoint(camera.name, root, camera.pose);
        object->AddComponent<MeshFilter>()->SetSharedMesh(model);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
        auto* solid = object->AddComponent<BoxCollider>();
        // One box from the ground to 3.6 m stands in for both post and head; it is as wide as the
        // head, not the thin post.
        solid->SetCenter({0.0f, 1.8f, 0.1f});
        solid->SetSize({0.45f, 3.6f, 0.75f});
    }
}

// A canopy over each service zone: posts just outside the zone's corners, a roof above it and a band in the
// service's colour round the roof's edge, so the place reads from down the street.
void BuildServices(DecorKit& kit) {
    struct Kind {
        const std::vector<CityService>* points;
        const char* batch;
        Color color;
    };
    // Each row ties one list of services to its band batch and colour; the canopy frames of all
    // kinds share a single batch.
    const Kind kinds[] = {
        {&kit.city.fuelStations, "DecorBandFuel", {0.85f, 0.15f, 0.12f, 1.0f}},
        {&kit.city.repairPoints, "DecorBandRepair", {0.15f, 0.35f, 0.80f, 1.0f}},
        {&kit.city.foodShops, "DecorBandFood", {0.95f, 0.55f, 0.10f, 1.0f}},
        {&kit.city.motels, "DecorBandMotel", {0.50f, 0.25f, 0.65f, 1.0f}},
    };
    Batch& frame = kit.Get("DecorCanopies", {0.80f, 0.80f, 0.78f, 1.0f}, true);
    for (const Kind& kind : kinds) {
        // The frame reference stays usable while further batches are made, because the kit keeps
        // them in a std::map, whose elements do not move on insertion.
        Batch& band = kit.Get(kind.batch, kind.color, false, ShaderKind::Emissive);
        for (const CityService& service : *kind.points) {
            const CityBox& box = service.zone.box;
            // The zone's own height is dropped: canopies stand on the ground at y = 0, whatever
            // the centre's y is.
            CityPose pose{{box.center.x, 0.0f, box.center.z}, box.yaw};
            Matrix4x4 m = PoseMatrix(pose);
            float halfX = box.size.x * 0.5f, halfZ = box.size.z * 0.5f;
            // Clearance grows with the zone but has a floor: a zone 2 m high gets its roof at 4.6
            // m, one 4 m high at 5.6 m.
            float roofY = std::max(box.size.y, 3.0f) + 1.6f;
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    kit.AddBox(frame, m * BoxMatrix({sx * (halfX + 0.35f), roofY * 0.5f, sz * (halfZ + 0.35f)},
                                                    {0.3f, roofY, 0.3f}, 0.0f));
            // The roof reaches 0.7 m past the zone on every side, 0.2 m beyond the outer faces of
            // the posts.
            Vector3 roof{halfX * 2.0f + 1.4f, 0.3f, halfZ * 2.0f + 1.4f};
            kit.AddBox(frame, m * BoxMatrix({0.0f, roofY + 0.15f, 0.0f}, roof, 0.0f));
            // Centred 0.02 m outside the roof's edge, the 0.06 m thick band overlaps the edge
            // slightly and leaves no gap.
            float bandX = halfX + 0.72f, bandZ = halfZ + 0.72f;
            for (float s : {-1.0f, 1.0f}) {
                kit.AddBox(band, m * BoxMatrix({0.0f, roofY + 0.15f, s * bandZ}, {bandX * 2.0f, 0.6f, 0.06f}, 0.0f));
                kit.AddBox(band, m * BoxMatrix({s * bandX, roofY + 0.15f, 0.0f}, {0.06f, 0.6f, bandZ * 2.0f}, 0.0f));
            }
        }
    }
}

// A booth at each point's map position with a boom beside it; the spawn poses hang under the point's object.
void BuildControlPoints(DecorKit& kit) {
    Transform* root = &MakeObject("ControlPoints", nullptr)->transform();
    Batch& police = kit.Get("DecorBoothPolice", {0.20f, 0.32f, 0.70f, 1.0f}, true);
    Batch& bandit = kit.Get("DecorBoothBandit", {0.35f, 0.12f, 0.10f, 1.0f}, true);
    // Not solid, so the booms get no collider, unlike the booths.
    Batch& boom = kit.Get("DecorBooms", {0.90f, 0.20f, 0.15f, 1.0f}, false);
    for (const CityControlPoint& point : kit.city.controlPoints) {
        GameObject* object = MakePoint(point.pointName, root, point.pose);
        for (std::size_t i = 0; i < point.spawns.size(); ++i)
            MakePoint("Spawn " + std::to_string(i), &object->transform(), point.spawns[i]);
        Matrix4x4 m = PoseMatrix(point.pose);
        // Every type other than "Ment" gets the bandit colours, including one that is not known
        // here.
        Batch& booth = point.typeName == "Ment" ? police : bandit;
        kit.AddBox(booth, m * BoxMatrix({0.0f, 1.3f, 0.0f}, {2.0f, 2.6f, 2.0f}, 0.0f));
        kit.AddBox(booth, m * BoxMatrix({0.0f, 2.7f, 0.0f}, {2.5f, 0.2f, 2.5f}, 0.0f));
        kit.AddBox(boom, m * BoxMatrix({1.2f, 0.55f, 0.0f}, {0.25f, 1.1f, 0.25f}, 0.0f));
        // The arm runs from x = 1.2, where its post stands, to x = 5.2 on the right of the booth.
        kit.AddBox(boom, m * BoxMatrix({3.2f, 1.0f, 0.0f}, {4.0f, 0.12f, 0.12f}, 0.0f));
    }
}

}  // namespace

void BuildJobPoints(DecorKit& kit) {
    BuildDisks(kit);
    BuildBillboards(kit);
    BuildTrailerAnchors(kit);
    BuildSpeedCameras(kit);
    BuildServices(kit);
    BuildControlPoints(kit);
}

}  // namespace citydrive::decor
