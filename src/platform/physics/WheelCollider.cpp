// Wheel colliders and the raycast vehicle they share per body.
#include "platform/physics/WheelCollider.h"


#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsRays.h"

namespace engine {

namespace detail {

// Suspension rays: skip triggers, the car itself, and layers the matrix keeps apart from the car's.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(WorldState& w, Rigidbody& b) : world(w), body(b) {}

    // Bullet casts one ray per wheel in the order the wheels were added, so the next counter tells
    // which slot a call belongs to. A null return tells Bullet that the wheel hangs free.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Nearest final : RaySink {
            bool AcceptObject(const btCollisionObject*) override { return true; }  // Gather chose them
            void Hit(const btCollisionObject* o, int c, btScalar fraction, const btVector3& n) override {
                // The first hit is taken whatever its fraction; after that only a strictly nearer
                // one replaces it. On a tie the earlier candidate stays, which is why Gather puts
                // them in a fixed order.
                if (object && fraction >= maxFraction) return;
                object = o;
                child = c;
                normal = n;
                maxFraction = fraction;
            }
            const btCollisionObject* object = nullptr;
            int child = -1;
            btVector3 normal{0, 1, 0};
        };
        Nearest nearest;
        CastRay(candidates.data(), candidates.size(), from, to, nearest);
        int wheel = next++;
        Collider* hit = nullptr;
        if (nearest.object) {
            // The fraction runs along the whole ray: from height 1.0 to 0.2, a hit at 0.5 lies at
            // 0.6.
            result.m_hitPointInWorld = from + (to - from) * nearest.maxFraction;
            result.m_hitNormalInWorld = nearest.normal.normalized();
            result.m_distFraction = nearest.maxFraction;
            hit = WorldState::ColliderOf(nearest.object, nearest.child);
        }
        // A miss stores null too, so a wheel that has left the ground does not keep the collider
        // it last stood on. The bounds check covers rays cast before Rebuild has pointed hits at a
        // list of the right size.
        if (hits && wheel >= 0 && std::size_t(wheel) < hits->size()) (*hits)[std::size_t(wheel)] = hit;
        return const_cast<btCollisionObject*>(nearest.object);
    }

    // One box query per car finds what any of its wheel rays could hit; each ray then tests only those.
    void Gather(const btVector3& lo, const btVector3& hi) {
        struct Collect final : btBroadphaseAabbCallback {
            explicit Collect(WheelRaycaster& r) : caster(r) {}
            // Returning true keeps the query going; false would end it with candidates still
            // unseen.
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                int kind = o->getUserIndex();
                if (kind == KindNone || kind == KindTrigger) return true;
                // The user pointer is compared only for KindBody objects. Without this test the
                // rays, which start inside the car, could hit its own shape.
                if (kind == KindBody && o->getUserPointer() == &caster.body) return true;
                if (caster.world.LayersMeet(caster.layer, WorldState::LayerOf(o))) caster.candidates.push_back(o);
                return true;
            }
            WheelRaycaster& caster;
        };
        // The list holds plain pointers that are good for one step only, so it is refilled before
        // each vehicle update.
        candidates.clear();
        Collect collect(*this);
        world.dynamics.getBroadphase()->aabbTest(lo, hi, collect);
        // The broadphase's order depends on its tree; the ray's answer must not.
        std::sort(candidates.begin(), candidates.end());
    }

    WorldState& world;
    Rigidbody& body;
    // Points at the rig's groundColliders, one entry per wheel; null until Rebuild sets it.
    std::vector<Ref<Collider>>* hits = nullptr;
    std::vector<const btCollisionObject*> candidates;
    // Slot of the wheel whose ray comes next. Update must set it back to 0 before each
    // updateVehicle, or hits would be filed under the wrong wheels.
    int next = 0;
    int layer = 0;
};

// Only the raycaster is made here; the Bullet vehicle waits for Rebuild, which needs the chassis
// to exist.
VehicleRig::VehicleRig(WorldState& w, Rigidbody& b)
    : world(w), body(b), raycaster(std::make_unique<WheelRaycaster>(w, b)) {}

// Defined here because WheelRaycaster is complete only in this file, and unique_ptr needs the
// complete type to delete it.
VehicleRig::~VehicleRig() = default;

void VehicleRig::Update(float dt) {
    btRigidBody* chassis = body.state().rb.get();
    // A sleeping or kinematic chassis is skipped without clearing updated, so the getters go on
    // answering from the last step that ran.
    if (!vehicle || !chassis || !chassis->isActive() || chassis->isKinematicObject()) return;
    raycaster->next = 0;
    raycaster->layer = body.gameObject().layer();
    const btTransform& pose = chassis->getCenterOfMassTransform();
    // Starts as an inside-out box, so the first point added sets both corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle->getWheelInfo(i);
        btVector3 start = pose * w.m_chassisConnectionPointCS;
        // Same length as the ray Bullet will cast: rest length 0.3 and radius 0.5 reach 0.8 down.
        // If this box were shorter than the rays, ground near their ends would never become a
        // candidate.
        btVector3 reach = pose.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
        btVector3 end = start + reach;
        lo.setMin(start);
        lo.setMin(end);
        hi.setMax(start);
        hi.setMax(end);
    }
    // Must run before updateVehicle, whose rays test nothing but the gathered candidates.
    raycaster->Gather(lo, hi);
    vehicle->updateVehicle(dt);
    updated = true;
}

namespace {
// The wheel's mount, suspension direction and axle in the chassis frame (its centre of mass), Bullet axes.
void Mount(const Rigidbody& body, const WheelCollider& w, btVector3& point, btVector3& down, btVector3& axle) {
    const Transform& bodyTransform = body.transform();
    const Transform& wt = w.transform();
    Quaternion inverse = Quaternion::Inverse(bodyTransform.rotation());
    // TransformPoint has already applied the object's scale, so only rotation and position are
    // undone here. Subtracting the centre of mass moves the origin to where Bullet has it: a mount
    // 1.0 up with the centre of mass at 0.4 ends at 0.6.
    Vector3 local = inverse * (wt.TransformPoint(w.center) - bodyTransform.position()) - body.state().com;
    point = bt::ToBt(local);
    down = bt::ToBt(inverse * (wt.rotation() * Vector3::down()));
    axle = bt::ToBt(inverse * (wt.rotation() * Vector3::right()));
}
}  // namespace

// Builds a new vehicle from the wheel list and drops the old one first, even when no new one can
// be made. Slot i means the same wheel in wheels, cache, groundColliders and Bullet's own list, so
// a change to the list needs another Rebuild before the slots are used again.
void VehicleRig::Rebuild() {
    dirty = false;
    vehicle.reset();
    updated = false;
    btRigidBody* chassis = body.state().rb.get();
    if (wheels.empty() || !chassis || !body.state().inBullet) return;
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle->setCoordinateSystem(0, 1, 2);
    cache.assign(wheels.size(), {});
    groundColliders.assign(wheels.size(), {});
    raycaster->hits = &groundColliders;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        btVector3 point, down, axle;
        Mount(body, w, point, down, axle);
        // Length at the target position: a travel of 0.3 with a target of 0.5 rests at 0.15. The
        // target is clamped to 0..1, so the length stays between zero and the full travel.
        float rest = std::max(0.0f, w.suspensionDistance) * (1 - Mathf::Clamp01(w.suspensionSpring.targetPosition));
        btWheelInfo& info = vehicle->addWheel(point, down, axle, rest, std::max(w.radius, 0.01f), tuning, false);
        // Bullet leaves the per-step results unset until the first update; the inputs read some of them.
        info.m_wheelsSuspensionForce = 0;
        // 1 means full grip, so GetGroundHit reports no sliding until a step has measured some.
        info.m_skidInfo = 1;
        info.m_rotation = info.m_deltaRotation = 0;
        info.m_engineForce = info.m_brake = info.m_steering = 0;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_suspensionLength = rest;
        // Records the pose just mounted, so PushInputs mounts the wheel again only after it has
        // moved.
        cache[i].center = w.center;
        cache[i].localPosition = w.transform().localPosition();
        cache[i].localRotation = w.transform().localRotation();
    }
}

// Copies each wheel's fields into Bullet ahead of a vehicle update. The vehicle, the chassis and
// at least one wheel must exist, since none of them is checked here.
void VehicleRig::PushInputs(float dt) {
    btRigidBody& chassis = *body.state().rb;
    const float mass = std::max(body.mass(), 1e-3f);
    const float g = world.gravity.magnitude();
    // Equal share per wheel, wherever the wheels sit: 1200 kg on four wheels is 300 kg each.
    const float sprung = mass / float(wheels.size());
    bool wake = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        btWheelInfo& info = vehicle->getWheelInfo(int(i));
        WheelCache& c = cache[i];
        const Transform& wt = w.transform();
        // A wheel on the body's own object moves with it; one on a child moves when code moves the child.
        const bool onChild = &wt != &body.transform();
        if (!(w.center == c.center) ||
            (onChild && (!(wt.localPosition() == c.localPosition) || !(wt.localRotation() == c.localRotation)))) {
            // Writes straight into the live wheel, so moving a wheel needs no Rebuild and keeps
            // its spin and contact state.
            Mount(body, w, info.m_chassisConnectionPointCS, info.m_wheelDirectionCS, info.m_wheelAxleCS);
            c.center = w.center;
            c.localPosition = wt.localPosition();
            c.localRotation = wt.localRotation();
        }
        const float travel = std::max(0.0f, w.suspensionDistance);
        const float target = Mathf::Clamp01(w.suspensionSpring.targetPosition);
        // The floors on spring and radius keep the divisions below finite when a field is zero or
        // negative.
        const float spring = std::max(w.suspensionSpring.spring, 1.0f);
        const float radius = std::max(w.radius, 0.01f);
        // Bullet's spring pushes k * (rest - length) and scales stiffness by the chassis mass; shifting the rest
        // length by the sprung weight makes the wheel settle at its target whatever the stiffness.
        const float rest = travel * (1 - target) + sprung * g / spring;
        // With 300 kg per wheel, gravity 9.81, spring 35000, travel 0.3 and target 0.5, this is
        // 0.15 + 0.084 = 0.234. At length 0.15 the spring then pushes 35000 * 0.084, about 2943 N,
        // which is the weight it carries.
        info.m_suspensionRestLength1 = rest;
        // Bullet takes this in centimetres and allows that much movement either side of the rest
        // length, so the suspension can shrink exactly to zero.
        info.m_maxSuspensionTravelCm = rest * 100;
        info.m_wheelsRadius = radius;
        info.m_suspensionStiffness = spring / mass;
        // Divided by the mass for the same reason as the stiffness: Bullet multiplies the whole
        // suspension force by the chassis mass. A damper of 4500 on 1200 kg goes in as 3.75.
        const float damping = std::max(0.0f, w.suspensionSpring.damper) / mass;
        info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = damping;
        // High enough that Bullet's force cap does not cut the spring short under a heavy car.
        info.m_maxSuspensionForce = 1e9f;
        info.m_frictionSlip = std::max(0.0f, w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness);
        // Tyre forces act at forceAppPointDistance above the contact; Bullet scales their lever instead.
        const float lever = -(float(info.m_chassisConnectionPointCS.y()) - travel * (1 - target) - radius);
        // The lever is the height of the centre of mass above the resting contact. With a lever of
        // 0.55 and a distance of 0.11 the influence is 0.8; a distance of 0.55 or more gives 0, so
        // tyre forces no longer roll the body. A lever near or below zero keeps the full influence
        // and avoids the division.
        info.m_rollInfluence = lever > 1e-3f ? Mathf::Clamp01(1 - w.forceAppPointDistance / lever) : 1.0f;

        // Uses the load from the last vehicle update, so a wheel off the ground, or one not yet
        // stepped since Rebuild, passes no drive or brake force.
        const float traction = std::max(0.0f, w.forwardFriction.extremumValue * w.forwardFriction.stiffness) *
                               float(info.m_wheelsSuspensionForce);
        float drive = w.motorTorque / radius;
        float hold = std::max(0.0f, w.brakeTorque) / radius;
        float engineForce = 0, brakeForce = 0;
        // Motor and brake oppose each other and only the difference is passed on. With radius 0.5,
        // a motor torque of 300 is 600 N; a brake torque of 100 takes off 200 N and leaves 400 N
        // of drive. If the brake is the stronger, the remainder holds the wheel.
        if (std::fabs(drive) > hold) {
            engineForce = std::copysign(std::fabs(drive) - hold, drive);
        } else {
            brakeForce = hold - std::fabs(drive);
        }
        // Rolling damping is the least brake applied: 0.25 at radius 0.5 gives 0.5 N. Bullet reads
        // the brake only while the engine force is zero, so this slows a coasting wheel.
        brakeForce = std::max(brakeForce, std::max(0.0f, w.wheelDampingRate) / radius);
        info.m_engineForce = std::clamp(engineForce, -traction, traction);
        info.m_brake = std::min(brakeForce, traction) * dt;  // Bullet's brake is an impulse per step
        const float steer = -w.steerAngle * Mathf::Deg2Rad;  // Bullet turns left for a positive angle
        // Steering wakes the car only when it changes, so a parked car with its wheels turned can
        // still fall asleep. Braking alone does not wake it.
        if (w.motorTorque != 0 || steer != c.steer) wake = true;
        c.steer = steer;
        info.m_steering = steer;
    }
    // Update returns early for an inactive chassis, so without this a motor torque would never
    // move a sleeping car.
    if (wake && !chassis.isActive()) chassis.activate(true);
}

}  // namespace detail

namespace {
// The wheel's slot in its body's vehicle, or -1.
int SlotOf(const WheelCollider& w, detail::VehicleRig*& rig) {
    // The rig can be set even when the result is -1, so callers must test the slot before using
    // it.
    rig = nullptr;
    const detail::ColliderState& s = w.state();
    if (!s.world || !s.body || !s.body->state().vehicle) return -1;
    rig = s.body->state().vehicle.get();
    if (!rig->vehicle) return -1;
    auto it = std::find(rig->wheels.begin(), rig->wheels.end(), &w);
    return it == rig->wheels.end() ? -1 : int(it - rig->wheels.begin());
}
}  // namespace

float WheelCollider::rpm() const {
    detail::VehicleRig* rig;
    int slot = SlotOf(*this, rig);
    if (slot < 0 || !rig->updated) return 0;
    const btWheelInfo& info = rig->vehicle->getWheelInfo(slot);
    // The floor guards the division before a step length is known. A turn of -0.4 rad in 0.02 s is
    // 20 rad/s forward, about 191 rpm.
    float dt = std::max(rig->world.lastDt, 1e-6f);
    // Bullet measures rolling along its chassis +z, which is our backward.
    return -float(info.m_deltaRotation) / dt * 60.0f / (2 * Mathf::PI);
}

bool WheelCollider::isGrounded() const {
    detail::VehicleRig* rig;
    int slot = SlotOf(*this, rig);
    return slot >= 0 && rig->updated && rig->vehicle->getWheelInfo(slot).m_raycastInfo.m_isInContact;
}

// Leaves hit untouched when it returns false: with no vehicle, before the first update, or off the
// ground.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    detail::VehicleRig* rig;
    int slot = SlotOf(*this, rig);
    if (slot < 0 || !rig->updated) return false;
    const btWheelInfo& info = rig->vehicle->getWheelInfo(slot);
    if (!info.m_raycastInfo.m_isInContact) return false;
    hit = WheelHit{};
    hit.point = bt::FromBt(info.m_raycastInfo.m_contactPointWS);
    hit.normal = bt::FromBt(info.m_raycastInfo.m_contactNormalWS).normalized();
    hit.force = float(info.m_wheelsSuspensionForce);
    hit.collider = rig->groundColliders[std::size_t(slot)].get();
    Quaternion steer = transform().rotation() * Quaternion::Euler(0, steerAngle, 0);
    // Laying the steered axle in the ground plane makes the sideways and forward directions follow
    // a slope; the cross product with the normal then gives a forward at right angles to both.
    Vector3 axle = Vector3::ProjectOnPlane(steer * Vector3::right(), hit.normal).normalized();
    hit.sidewaysDir = axle;
    hit.forwardDir = Vector3::Cross(axle, hit.normal).normalized();
    Vector3 v = rig->body.GetPointVelocity(hit.point);
    float forwardSpeed = Vector3::Dot(v, hit.forwardDir);
    // The floor of 1 keeps slip finite near standstill: 2 m/s sideways at 10 m/s forward is 0.2,
    // and 0.3 m/s sideways when stopped is 0.3.
    hit.sidewaysSlip = Vector3::Dot(v, hit.sidewaysDir) / std::max(std::fabs(forwardSpeed), 1.0f);
    float sliding = 1 - Mathf::Clamp01(float(info.m_skidInfo));
    // Only the sign tells driving from braking or coasting: a driven wheel that slides reports a
    // negative slip.
    hit.forwardSlip = info.m_engineForce != 0 ? -sliding : sliding;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    detail::VehicleRig* rig;
    int slot = SlotOf(*this, rig);
    const float travel = std::max(0.0f, suspensionDistance);
    // Used as it is when there is no stepped vehicle, so a wheel can be drawn at its resting place
    // before physics has run.
    float length = travel * (1 - Mathf::Clamp01(suspensionSpring.targetPosition));
    float spin = 0;
    if (slot >= 0 && rig->updated) {
        const btWheelInfo& info = rig->vehicle->getWheelInfo(slot);
        const float compressed = float(info.m_raycastInfo.m_suspensionLength);
        // Bullet's rest length includes the extra that carries the weight, so its length can
        // exceed the real travel and is clamped. Off the ground the wheel hangs at full travel.
        length = info.m_raycastInfo.m_isInContact ? std::clamp(compressed, 0.0f, travel) : travel;
        // Negated like rpm, so forward rolling turns the wheel forward; fmod keeps the angle small
        // however far the car has driven.
        spin = std::fmod(-float(info.m_rotation) * Mathf::Rad2Deg, 360.0f);
    }
    const Transform& t = transform();
    position = t.TransformPoint(center) - t.up() * length;
    rotation = t.rotation() * Quaternion::Euler(spin, steerAngle, 0);
}

// Zero while the wheel has no slot in a vehicle, for example when it has no body.
float WheelCollider::sprungMass() const {
    detail::VehicleRig* rig;
    if (SlotOf(*this, rig) < 0) return 0;
    return rig->body.mass() / float(rig->wheels.size());
}

Bounds WheelCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    // A cube of the wheel's radius holds the wheel at any steer or spin angle, so the rotation is
    // not needed.
    return Bounds::FromCenterExtents(p, {radius, radius, radius});
}

Vector3 WheelCollider::ClosestPoint(const Vector3& point) const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    Vector3 d = point - p;
    // Treats the wheel as a sphere. A point inside comes back unchanged; one 2 m from the centre
    // of a 0.5 m wheel is pulled in to 0.5 m from it.
    return d.sqrMagnitude() <= radius * radius ? point : p + d.normalized() * radius;
}

std::unique_ptr<btCollisionShape> WheelCollider::MakeShape(const Vector3&, bool) const {
    // The wheel meets the ground through its ray alone; a solid shape here would add a second
    // contact.
    return std::make_unique<btEmptyShape>();
}

void WheelCollider::Reflect(ClassBuilder<WheelCollider>& c) {
    c.Field("center", &WheelCollider::center);
    c.Field("radius", &WheelCollider::radius);
    c.Field("suspensionDistance", &WheelCollider::suspensionDistance);
    c.Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance);
    c.Field("mass", &WheelCollider::mass);
    c.Field("wheelDampingRate", &WheelCollider::wheelDampingRate);
    c.Field("motorTorque", &WheelCollider::motorTorque);
    c.Field("brakeTorque", &WheelCollider::brakeTorque);
    c.Field("steerAngle", &WheelCollider::steerAngle);
    // These three are computed from the vehicle, so they are registered with a getter and no
    // setter.
    c.Property<float>("rpm", [](WheelCollider& w) { return w.rpm(); });
    c.Property<bool>("isGrounded", [](WheelCollider& w) { return w.isGrounded(); });
    c.Property<float>("sprungMass", [](WheelCollider& w) { return w.sprungMass(); });
    c.Property<float>("suspensionSpring.spring", [](WheelCollider& w) { return w.suspensionSpring.spring; },
                      [](WheelCollider& w, float v) { w.suspensionSpring.spring = v; });
    c.Property<float>("suspensionSpring.damper", [](WheelCollider& w) { return w.suspensionSpring.damper; },
                      [](WheelCollider& w, float v) { w.suspensionSpring.damper = v; });
    c.Property<float>("suspensionSpring.targetPosition",
                      [](WheelCollider& w) { return w.suspensionSpring.targetPosition; },
                      [](WheelCollider& w, float v) { w.suspensionSpring.targetPosition = v; });
    c.Property<float>("forwardFriction.stiffness", [](WheelCollider& w) { return w.forwardFriction.stiffness; },
                      [](WheelCollider& w, float v) { w.forwardFriction.stiffness = v; });
    c.Property<float>("sidewaysFriction.stiffness", [](WheelCollider& w) { return w.sidewaysFriction.stiffness; },
                      [](WheelCollider& w, float v) { w.sidewaysFriction.stiffness = v; });
}

}  // namespace engine
