#pragma once
// Ties the components to the Bullet world (internal): registries, transform
// sync before steps and queries, the step hook, and message delivery.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace qm {

class Collider;
class Rigidbody;
class Joint;
class Transform;

class PhysicsSystem {
public:
    static PhysicsSystem& Get();
    // Joins the frame (idempotent; the module entry calls it): the fixed
    // steps, and the interpolated poses before the animators.
    static void Install();
    PhysicsWorld& World() { return *_world; }

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);

    // Colliders under the body's object pick their body again.
    void ReattachColliders(Transform* root);
    // Joints waiting for this body try to start.
    void StartWaitingJoints();
    // Joints using the body's record let go of it.
    void ReleaseJointsOf(PhysBody* record);

    // Transform changes into the world; cheap when nothing moved.
    void Sync();
    // One body's transform into the world, and with its colliders their
    // offsets (which set its centre of mass).
    void SyncBody(Rigidbody* b, bool withColliders);
    // Sync before a query, when autoSyncTransforms is on.
    void AutoSync() {
        if (autoSyncTransforms) Sync();
    }
    void Simulate(float step);
    // A receiver of messages was made somewhere.
    static void NoteReceiverChange();

    bool queriesHitTriggers = true;
    SimulationMode simulationMode = SimulationMode::FixedUpdate;
    // On: queries first push transform changes into the world.
    bool autoSyncTransforms = true;
    int defaultSolverIterations = PhysicsWorld::DEFAULT_SOLVER_ITERATIONS;

    bool HitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }

private:
    PhysicsSystem();
    static void OnPhysicsStep(float step);
    static void OnAnimate();
    static void OnShutdown();
    void Interpolate();
    void SyncPose(Rigidbody* b);
    void SyncCollider(Collider* c);
    void WriteBack();
    void Deliver();
    bool Heard(Collider* c, uint64_t epoch);
    bool Heard(const PhysEvent& e);

    std::unique_ptr<PhysicsWorld> _world;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Joint*> _joints;
    std::vector<Collider*> _scratch;
};

}  // namespace qm
