/*
 * Declares a static interface to the physics world: global settings, a manual step and sync,
 * collision filtering and spatial queries. Casts sweep a ray or shape along a direction, overlaps
 * and checks test a shape standing still, and the last two functions work on given colliders.
 * Casts can fill RaycastHit records, overlaps hand back Collider pointers, and checks give only a
 * bool. Since the class declares no instance members, a setting changed by one caller holds for
 * all callers.
 */
#pragma once
// The physics settings and queries. Every query takes a layer mask (default
// all layers) and a trigger interaction (default: the global
// queriesHitTriggers). With autoSyncTransforms on (the default), queries
// first bring the physics world up to date with transform changes made since
// the last step; with it off they see the world as of the last step or
// SyncTransforms. Non-allocating forms write at most the buffer's length and
// return the count.
#include <cmath>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace qm {

// UseGlobal defers to queriesHitTriggers, while Ignore and Collide decide for that one call
// whatever the global says.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
QM_DECLARE_ENUM(QueryTriggerInteraction)

// FixedUpdate: stepped after each FixedUpdate; Script: never stepped by the
// engine (Physics::Simulate steps it by hand).
enum class SimulationMode { FixedUpdate = 0, Script = 2 };
// The modes are 0 and 2 with no 1, so code that walks or indexes them by number must allow for the
// gap.
QM_DECLARE_ENUM(SimulationMode)

class Physics {
public:
    // A layer index, not a mask: its mask is 1 << 4 = 16. Passing 4 as a layerMask would select
    // layer 2.
    static constexpr int32_t IgnoreRaycastLayer = 4;
    // -5 is ~(1 << 4), every bit but bit 4, so this mask leaves out IgnoreRaycastLayer. The
    // queries below default to AllLayers instead, so a caller who wants that layer skipped has to
    // pass this mask.
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr int32_t AllLayers = -1;
    // An end point computed as origin + direction * Infinity is NaN on an axis where the direction
    // is 0, so the value has to be bounded before such use.
    static constexpr float Infinity = INFINITY;

    // Returned by value: changing a component of the result leaves the world alone until it goes
    // through SetGravity.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static SimulationMode simulationMode();
    // PhysicsSystem::OnPhysicsStep checks for FixedUpdate each time it is called, so a mode change
    // needs no new hook subscription.
    static void SetSimulationMode(SimulationMode mode);
    static bool autoSyncTransforms();
    // With it off, code that moves an object and queries it before the next step has to call
    // SyncTransforms in between. PhysicsSystem::Simulate syncs bodies and colliders without
    // consulting this setting.
    static void SetAutoSyncTransforms(bool value);
    // Constraint solver iterations per Bullet sub-step (at least 1).
    static int defaultSolverIterations();
    static void SetDefaultSolverIterations(int value);

    // One step of the world (also in Script mode).
    static void Simulate(float step);
    // Pushes transform changes into the physics world.
    static void SyncTransforms();

    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);
    // Takes layer indexes, not masks. The flag runs opposite to the settings file: true here stops
    // a pair colliding, while collidesWith lists pairs that do collide.
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);

    using QTI = QueryTriggerInteraction;

    // A mask passed third converts silently to a distance: Raycast(o, d, 16) casts 16 units
    // against all layers. Give maxDistance first whenever a mask is needed.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int32_t layerMask = AllLayers,
                        QTI q = QTI::UseGlobal);
    // No order is declared for the hits, so a caller that needs the nearest first has to sort
    // them.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int32_t layerMask = AllLayers,
                                              QTI q = QTI::UseGlobal);
    // A full buffer is ambiguous: with room for 8, a result of 8 may mean exactly 8 hits or that
    // more did not fit. Read only the entries below the returned count.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    // The second argument is a point, not a direction, and the two points set the length, hence no
    // maxDistance.
    static bool Linecast(const Vector3& start, const Vector3& end, int32_t layerMask = AllLayers,
                         QTI q = QTI::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int32_t layerMask = AllLayers,
                         QTI q = QTI::UseGlobal);

    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Infinity, int32_t layerMask = AllLayers,
                                                 QTI q = QTI::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Infinity,
                                  int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    // halfExtents is half the size on each axis, so a 2 by 4 by 6 box is (1, 2, 3). The
    // orientation comes before maxDistance, so limiting the distance means passing an orientation
    // too.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity, float maxDistance = Infinity,
                        int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = Infinity, int32_t layerMask = AllLayers,
                            QTI q = QTI::UseGlobal);

    // The pointers carry no ownership. Code that keeps them while objects may be destroyed needs
    // handles such as the Ref<Collider> used in message delivery.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int32_t layerMask = AllLayers,
                                                QTI q = QTI::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    // The buffer comes before the orientation here, whereas OverlapBox takes the orientation
    // third.
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion::identity, int32_t layerMask = AllLayers,
                                  QTI q = QTI::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int32_t layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                      std::span<Collider*> results, int32_t layerMask = AllLayers,
                                      QTI q = QTI::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int32_t layerMask = AllLayers,
                            QTI q = QTI::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::identity, int32_t layerMask = AllLayers,
                         QTI q = QTI::UseGlobal);
    static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius, int32_t layerMask = AllLayers,
                             QTI q = QTI::UseGlobal);

    // Whether the two colliders, posed as given, overlap; direction and
    // distance move colliderA out of colliderB.
    static bool ComputePenetration(Collider* colliderA, const Vector3& positionA, const Quaternion& rotationA,
                                   Collider* colliderB, const Vector3& positionB, const Quaternion& rotationB,
                                   Vector3& direction, float& distance);
    // Unlike ComputePenetration, this has no bool beside its result, so the returned point alone
    // cannot signal a failure.
    static Vector3 ClosestPoint(Collider* collider, const Vector3& point);
};

}  // namespace qm
