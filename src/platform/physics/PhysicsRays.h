#pragma once
// Our own ray test over Bullet's broadphase. Bullet's convex casts lose precision on large boxes (a 2 km road
// box answers centimetres off, or not at all), so boxes and spheres are intersected exactly here; other shapes
// go through Bullet's single-object ray test. A ray that starts inside a shape does not hit it.
#include <btBulletDynamicsCommon.h>

#include <cstddef>

namespace engine::detail {

struct WorldState;

class RaySink {
public:
    virtual ~RaySink() = default;
    virtual bool AcceptObject(const btCollisionObject* o) = 0;
    // A shape the segment enters at `fraction` (0..1 of the segment); `child` is the compound child or -1.
    virtual void Hit(const btCollisionObject* o, int child, btScalar fraction, const btVector3& normal) = 0;
    btScalar maxFraction = 1;  // hits beyond are not reported; a closest-hit sink lowers it as it goes
};

void CastRay(WorldState& world, const btVector3& from, const btVector3& to, RaySink& sink);
// The same against objects already picked (say by one box query for several short rays); AcceptObject is not
// asked again.
void CastRay(const btCollisionObject* const* objects, std::size_t count, const btVector3& from, const btVector3& to,
             RaySink& sink);

}  // namespace engine::detail
