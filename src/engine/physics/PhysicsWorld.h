#pragma once
// The Bullet side of the physics: bodies, colliders, joints, filtering, contact
// tracking and queries. Components own one record each and push their state
// into it; the world owns the Bullet objects behind the records.
//
// Stepping: the fixed step (0.02 s in the game) is split into SUB_STEPS Bullet
// steps. The game's drives are stiff (hand y spring 3000, hip pin 1000, ski
// seat 10000). Measured on a 1 kg body hung from a y spring of 3000: one
// 0.02 s step settles 0.063 m low, because Bullet limits a spring to
// m / (16 h^2); four 0.005 s steps with that limit settle 0.0039 m low. With
// four sub-steps and the limit raised to m / h^2 (the spring row stays stable
// while w*h < 1) the body settles 0.00327 m low, the ideal g / k, and so do
// springs of 1000 and 10000. Drives with unlimited force therefore use the
// constraint's implicit spring rows at four sub-steps; a finite force cap uses
// its servo motor, which holds the target exactly within the cap. At four
// sub-steps of six solver iterations each, a carried coffin with a 12-body
// corpse and two sprung 7-body carrier rigs (31 bodies) stays together for
// 60 s and steps in about 0.45 ms (optimised build, one core).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/PhysicMaterialValues.h"
#include "engine/physics/RigidbodyValues.h"

namespace qm {

enum class PhysShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

struct PhysBody;

// One collider: one Bullet shape of its own, never shared. What the step
// reads of it (filters, contacts, materials) fills its first cache line.
struct alignas(64) PhysCollider {
    PhysBody* body = nullptr;  // attached body, if any
    void* owner = nullptr;     // the component
    uint64_t id = 0;           // creation order; orders pairs deterministically
    int layer = 0;
    bool isTrigger = false;
    bool live = false;  // in the world (enabled and active)
    PhysicMaterialValues material;
    // Shape, already scaled into world units.
    PhysShapeKind kind = PhysShapeKind::Box;
    btVector3 center{0, 0, 0};
    btVector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    // Pose of the collider's object: world for standalone colliders, relative
    // to the body's object for colliders of a body.
    btTransform pose = btTransform::getIdentity();

    // Internal.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionObject> object;  // standalone (static or trigger)
    int childIndex = -1;                        // in the body's compound
    bool inWorld = false;

    btTransform ShapeLocal() const;  // collider object frame -> shape frame
};

struct PhysJoint;

// A body. What every sub-step reads of it comes first: the first cache line
// holds what the passes before and after Bullet's step and the contact
// bookkeeping read, the next two the forces, centre of mass and pose.
struct alignas(64) PhysBody {
    std::unique_ptr<btRigidBody> rb;  // internal
    PhysCollider* only = nullptr;     // internal: the one child, when there is one
    float maxAngularVelocity = 7.0f;
    uint32_t includeLayers = 0;
    uint32_t excludeLayers = 0;
    bool isKinematic = false;
    bool detectCollisions = true;
    bool hasKinematicTarget = false;  // internal
    bool direct = false;  // internal: the only child's shape is the body's shape
    bool hasPendingPush = false;  // internal: forces or torques added since the last step
    btVector3 preStepVelocity{0, 0, 0};                       // internal
    btVector3 pendingForce{0, 0, 0}, pendingTorque{0, 0, 0};  // internal
    btVector3 centerOfMass{0, 0, 0};  // in the object's frame
    btTransform pose = btTransform::getIdentity();  // the object's world pose

    void* owner = nullptr;
    uint64_t id = 0;
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool continuous = false;
    bool autoCenterOfMass = true;
    bool live = false;

    std::vector<PhysCollider*> colliders;  // attached, live or not
    // Internal.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<PhysCollider*> children;  // compound order
    std::vector<PhysJoint*> joints;
    // Bodies joined to this one without collision, once per such joint in the world.
    std::vector<PhysBody*> unjoinedContacts;
    btTransform kinematicStart, kinematicTarget;
    btVector3 meanVelocity{0, 0, 0}, meanAngularVelocity{0, 0, 0};  // smoothed over the rest time
    bool kinematicMoved = false;  // moved or sent to a new pose since the last step
    bool inWorld = false;

    btTransform ComFrame() const;  // world frame of the centre of mass
};

enum class PhysMotion { Locked = 0, Limited = 1, Free = 2 };

struct PhysDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 3.4028235e38f;
};

// A spring between the two anchors along the line joining them, slack while
// their distance lies within [minDistance - tolerance, maxDistance + tolerance].
struct PhysDistanceSpring {
    bool enabled = false;
    float spring = 0;
    float damper = 0;
    float minDistance = 0;
    float maxDistance = 0;
    float tolerance = 0;
};

struct PhysJointSettings {
    btVector3 anchor{0, 0, 0};           // in the body's object frame
    btVector3 connectedAnchor{0, 0, 0};  // in the connected object's frame, or world
    btVector3 axis{1, 0, 0};
    btVector3 secondaryAxis{0, 1, 0};
    PhysMotion motion[6] = {PhysMotion::Free, PhysMotion::Free, PhysMotion::Free,
                            PhysMotion::Free, PhysMotion::Free, PhysMotion::Free};
    float linearLimit = 0;
    float linearBounciness = 0;
    float lowAngularXLimit = 0, highAngularXLimit = 0, angularYLimit = 0, angularZLimit = 0;  // degrees
    float angularBounciness = 0;
    PhysDrive drive[6];  // x, y, z, angular x, angular y, angular z
    btVector3 targetPosition{0, 0, 0};
    btVector3 targetVelocity{0, 0, 0};
    btQuaternion targetRotation = btQuaternion::getIdentity();
    btVector3 targetAngularVelocity{0, 0, 0};
    float breakForce = INFINITY;
    float breakTorque = INFINITY;
    bool enableCollision = false;
    // Scales of each side's inverse mass; Bullet solves constraints with the
    // real masses, so they only enter the drives' stiffness limit.
    float massScale = 1.0f;
    float connectedMassScale = 1.0f;
    PhysDistanceSpring distanceSpring;
};

// A joint; what the step reads of it comes first.
struct alignas(64) PhysJoint {
    PhysBody* body = nullptr;
    PhysBody* connected = nullptr;  // none = the world
    // Internal.
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool inWorld = false;
    bool broken = false;
    bool mayBreak = false;  // a finite break force or torque
    bool stepped = false;
    float lastForce = 0, lastTorque = 0;
    float springForce = 0;  // of the distance spring, in the last sub-step
    // The forces of the last sub-step in which Bullet solved the joint.
    btJointFeedback feedback;

    void* owner = nullptr;
    PhysJointSettings settings;
    // Joint frame orientation relative to each object, fixed at creation.
    btQuaternion frameRotA = btQuaternion::getIdentity();
    btQuaternion frameRotB = btQuaternion::getIdentity();
    // A motion locked once the joint has been stepped (on its current frames)
    // holds the offset or angle it had then; locked before, it holds 0.
    PhysMotion appliedMotion[6] = {PhysMotion::Free, PhysMotion::Free, PhysMotion::Free,
                                   PhysMotion::Free, PhysMotion::Free, PhysMotion::Free};
    float lockedAt[6] = {0, 0, 0, 0, 0, 0};
};

struct PhysContact {
    btVector3 point;
    btVector3 normal;  // from the other collider towards this one (for `a`)
    float separation;
};

enum class PhysEventKind { Enter, Stay, Exit };

struct PhysEvent {
    PhysEventKind kind;
    bool trigger;
    PhysCollider* a;  // lower id
    PhysCollider* b;
    std::vector<PhysContact> contacts;  // normals point towards a
    btVector3 impulse{0, 0, 0};          // on a
    btVector3 relativeVelocity{0, 0, 0};  // b's velocity minus a's, at first touch for Enter
};

class ContactSolver;

struct PhysHit {
    PhysCollider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float distance = 0;
};

class PhysicsWorld {
public:
    static constexpr int SUB_STEPS = 4;
    // User index of the Bullet objects: what their user pointer points to.
    static constexpr int KIND_BODY = 1;
    static constexpr int KIND_COLLIDER = 2;
    static constexpr float CONTACT_OFFSET = 0.01f;
    // Constraint solver iterations per sub-step unless set otherwise.
    static constexpr int DEFAULT_SOLVER_ITERATIONS = 6;
    // Sleeping: an island sleeps once each of its bodies has stayed, for
    // Bullet's deactivation time (2 s), under both sleep speeds and with its
    // mean velocities (smoothed over about REST_TIME) under both rest speeds.
    // A body at rest jitters at a few cm/s and tenths of rad/s back and forth,
    // so its means stay near zero; a slide or turn of 5 cm/s or 0.4 rad/s
    // keeps them up and goes on. Kinematic bodies sleep in the steps they
    // stand still (Bullet would keep everything near them awake).
    static constexpr float SLEEP_SPEED = 2.0f;          // m/s
    static constexpr float SLEEP_ANGULAR_SPEED = 4.0f;  // rad/s
    static constexpr float REST_TIME = 0.5f;            // s
    static constexpr float REST_SPEED = 0.03f;          // m/s
    static constexpr float REST_ANGULAR_SPEED = 0.3f;   // rad/s
    static bool AtRest(PhysBody& body, float h);

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Settings.
    void SetGravity(const btVector3& g);
    // Constraint solver iterations per sub-step (at least 1).
    void SetSolverIterations(int iterations);
    int SolverIterations() const;
    btVector3 Gravity() const { return _gravity; }
    void SetIgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    uint32_t LayerCollisionMask(int layer) const { return (layer >= 0 && layer < 32) ? _layerMask[layer] : 0; }
    void IgnoreCollision(PhysCollider* a, PhysCollider* b, bool ignore);
    bool GetIgnoreCollision(const PhysCollider* a, const PhysCollider* b) const;

    // Records. Components create theirs and destroy them before the world.
    PhysCollider* CreateCollider(void* owner);
    void DestroyCollider(PhysCollider* c);
    PhysBody* CreateBody(void* owner);
    void DestroyBody(PhysBody* b);
    PhysJoint* CreateJoint(void* owner, PhysBody* body, PhysBody* connected, const PhysJointSettings& s,
                           bool autoConfigureConnectedAnchor, bool configuredInWorldSpace);
    void DestroyJoint(PhysJoint* j);

    // Re-reads a collider's shape, layer, trigger flag, pose and attachment.
    void RefreshCollider(PhysCollider* c);
    // Attaches to a body (or none) and refreshes.
    void AttachCollider(PhysCollider* c, PhysBody* body);
    // Re-reads a body's settings (mass, kinematic, damping, masks ...).
    void RefreshBody(PhysBody* b);
    void SetBodyLive(PhysBody* b, bool live);
    void SetBodyPose(PhysBody* b, const btTransform& pose);  // teleport
    void UpdateStandalonePose(PhysCollider* c, const btTransform& pose);
    // New material values act at once, also on contacts already touching.
    void SetMaterial(PhysCollider* c, const PhysicMaterialValues& m);
    void ApplyJointSettings(PhysJoint* j);  // after editing j->settings (not the anchors)
    void SetJointConnectedAnchor(PhysJoint* j, const btVector3& anchor);
    // Makes this the world Bullet's global hooks consult (done by every entry point).
    void Activate();

    // Body state.
    btVector3 GetVelocity(const PhysBody* b) const;
    void SetVelocity(PhysBody* b, const btVector3& v);
    btVector3 GetAngularVelocity(const PhysBody* b) const;
    void SetAngularVelocity(PhysBody* b, const btVector3& w);
    void AddForce(PhysBody* b, const btVector3& f, ForceMode mode);
    void AddTorque(PhysBody* b, const btVector3& t, ForceMode mode);
    void AddForceAtPosition(PhysBody* b, const btVector3& f, const btVector3& worldPoint, ForceMode mode);
    void MoveKinematic(PhysBody* b, const btTransform& target);
    btVector3 GetPointVelocity(const PhysBody* b, const btVector3& worldPoint) const;
    btVector3 WorldCenterOfMass(const PhysBody* b) const;
    void Sleep(PhysBody* b);
    void WakeUp(PhysBody* b);
    bool IsSleeping(const PhysBody* b) const;
    btVector3 InertiaTensor(const PhysBody* b) const;

    // One fixed step; afterwards Events() holds this step's messages and
    // BrokenJoints() the joints that broke (still alive, for the owner to destroy).
    void Step(float dt);
    std::span<const PhysEvent> Events() const { return {_events.data(), _eventCount}; }
    const std::vector<PhysJoint*>& BrokenJoints() const { return _broken; }

    // Queries. Masks filter by collider layer; hitTriggers chooses triggers.
    std::vector<PhysHit> RaycastAll(const btVector3& origin, const btVector3& dir, float maxDistance,
                                    uint32_t mask, bool hitTriggers);
    std::vector<PhysHit> SweepAll(const btConvexShape& shape, const btTransform& from, const btVector3& dir,
                                  float maxDistance, uint32_t mask, bool hitTriggers);
    std::vector<PhysCollider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                       bool hitTriggers);
    bool ComputePenetration(PhysCollider* a, const btTransform& poseA, PhysCollider* b, const btTransform& poseB,
                            btVector3& direction, float& distance);
    btVector3 ClosestPoint(PhysCollider* c, const btVector3& point);
    // World AABB of a live collider; false when not live.
    bool Bounds(const PhysCollider* c, btVector3& min, btVector3& max) const;
    btTransform ColliderWorldTransform(const PhysCollider* c) const;  // shape frame in the world

    bool ShouldCollide(const PhysCollider* a, const PhysCollider* b) const;
    bool BodiesMayTouch(const PhysBody* a, const PhysBody* b) const;
    // The object-level filter of a broadphase pair (body or collider objects).
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    // The same for a broadphase pair, remembered until a filter input changes.
    bool PairMayTouch(btBroadphasePair& pair) const;
    static PhysCollider* ColliderOf(const btCollisionObject* o, int index);
    // Counts colliders moving to another body (or to none), in every world.
    static uint64_t AttachmentChanges();
    size_t IgnoredPairCount() const { return _ignoredPairs.size(); }

private:
    using PairKey = std::pair<uint64_t, uint64_t>;  // collider ids, lower first
    struct Touch {
        PairKey key;
        PhysCollider* a = nullptr;
        PhysCollider* b = nullptr;
        bool trigger = false;
        int subStep = 0;  // whose contacts these are
        std::vector<PhysContact> contacts;
        btVector3 impulse{0, 0, 0};
        btVector3 relativeVelocity{0, 0, 0};
    };
    struct Kept {
        PairKey key;
        PhysCollider* a;
        PhysCollider* b;
        bool trigger;
    };

    void BuildShape(PhysCollider* c);
    void RemoveColliderFromWorld(PhysCollider* c);
    void AddColliderToWorld(PhysCollider* c);
    void RebuildBody(PhysBody* b);
    void RemoveBodyFromWorld(PhysBody* b);
    void AddBodyToWorld(PhysBody* b);
    void UpdateJointFrames(PhysJoint* j);
    void SetJointInWorld(PhysJoint* j, bool in);
    btCollisionObject* ObjectOf(PhysCollider* c);
    void CleanPair(btCollisionObject* a, btCollisionObject* b);
    void WakeAll();
    void WakeAround(const PhysCollider* c);
    void StirKinematic(PhysBody* b);
    template <typename Pred>
    void DropTouching(Pred pred);
    void SubStep(float h, int index);
    Touch& TouchOf(PhysCollider* a, PhysCollider* b, bool trigger, int subStep);
    void CollectContacts(int subStep);
    void CollectManifold(const btPersistentManifold* pm, int subStep);
    friend class ContactSolver;
    void CollectSolved(btPersistentManifold** manifolds, int count);
    PhysEvent& NextEvent(PhysEventKind kind, bool trigger, PhysCollider* a, PhysCollider* b);
    void SyncAttachedTriggers();
    // A dynamic body's pose from Bullet's, and the pose of a body in the
    // world as of now (within a step too).
    static btTransform SteppedPose(const PhysBody* b);
    btTransform PoseNow(const PhysBody* b) const;
    void SortJoints();
    void SetJointFeedback(bool all);
    void BreakCheck(bool last);
    void ApplyDistanceSprings();
    static uint64_t PairId(uint64_t a, uint64_t b);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btRigidBody> _fixedBody;
    std::unique_ptr<btEmptyShape> _emptyShape;

    btVector3 _gravity{0, -9.81f, 0};
    uint32_t _layerMask[32];
    std::unordered_set<uint64_t> _ignoredPairs;
    std::unordered_map<uint64_t, std::vector<uint64_t>> _ignoresOf;  // collider id -> other ids
    uint64_t _nextId = 1;
    uintptr_t _filterEpoch = 1;  // advanced by every change the pair filter reads
    std::vector<std::unique_ptr<PhysCollider>> _colliders;
    std::vector<std::unique_ptr<PhysBody>> _bodies;
    std::vector<std::unique_ptr<PhysJoint>> _joints;
    // Joints with a break force or torque, and with a distance spring, in
    // _joints order (which orders breaks and force sums); remade when a
    // joint is made, destroyed or given settings.
    std::vector<PhysJoint*> _breakable;
    std::vector<PhysJoint*> _sprung;
    bool _jointsSorted = false;
    // Joints whose feedback Bullet skips in this step's first sub-steps.
    std::vector<PhysJoint*> _quiet;
    // Between the sub-steps of a step: dynamic bodies' poses are not stored.
    bool _posesStepped = false;
    std::vector<PhysBody*> _liveBodies;
    std::vector<PhysCollider*> _attachedTriggers;

    // This step's touches (the first _stepCount entries), found through an
    // open-addressing table of indices, and their pair order.
    std::vector<Touch> _stepTouches;
    size_t _stepCount = 0;
    std::vector<int> _touchSlots;
    std::vector<uint32_t> _stepOrder;
    std::vector<Kept> _touching;  // between steps, in pair order
    // The sub-step being stepped (-1 outside), and the manifolds whose
    // contacts the solver's groups gave this sub-step, at their dispatcher index.
    int _collectingSubStep = -1;
    std::vector<const btPersistentManifold*> _solvedAt;
    std::vector<PhysEvent> _events;  // the first _eventCount entries are this step's
    size_t _eventCount = 0;
    std::vector<PhysJoint*> _broken;
    float _dt = 0.02f;
};

}  // namespace qm
