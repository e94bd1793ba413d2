// The carried-ragdoll scene with kinematic hands (15 bodies a copy) at 1, 4,
// 16 and 64 copies, stepped by the physics world, by the components, and by
// plain Bullet set up the way a Bullet user would (box shapes, the same
// constraints, sub-steps, solver settings and kinematic hands). Each
// benchmark steps its scene and the plain Bullet peer in turn and reports
// both times, the ratio and the heap allocations per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "../tests/engine/physics/ComponentRagdollScene.h"
#include "../tests/engine/physics/RagdollScene.h"
#include "AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

// PlainRagdoll owns a complete Bullet world and builds its copies from the RagdollLayout tables,
// one behind the other along z. StepBesidePlainBullet takes a scene with a Step method, lets it
// and a PlainRagdoll of as many copies settle, then steps the two in turn inside each iteration. A
// plain step covers DT in SUB_STEPS sub-steps of H, with the hands placed anew before each one.
// The scene's time is what the benchmark library reports, while the peer's time reaches the output
// through counters.
constexpr float DT = 0.02f;
constexpr int SUB_STEPS = qm::PhysicsWorld::SUB_STEPS;
constexpr float H = DT / SUB_STEPS;
constexpr float SPACING = qm::test::RagdollScene::COPY_SPACING;

using Layout = qm::test::RagdollLayout;
constexpr float COFFIN_Y = Layout::COFFIN_Y;

// The same scene in plain Bullet.
class PlainRagdoll {
public:
    explicit PlainRagdoll(int copies)
        : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
        _world.setGravity({0, -9.81f, 0});
        btContactSolverInfo& info = _world.getSolverInfo();
        info.m_numIterations = qm::PhysicsWorld::DEFAULT_SOLVER_ITERATIONS;
        info.m_restitutionVelocityThreshold = 2.0f;
        info.m_splitImpulsePenetrationThreshold = -0.005f;
        float depth = SPACING * static_cast<float>(copies - 1);
        auto* ground = new btCollisionObject();
        // Half extents, so the top face lies at y = 0 and z runs from -10 to depth + 10, which
        // leaves 10 m of ground beyond the first and the last copy.
        ground->setCollisionShape(Shape({200, 0.5f, 10 + depth * 0.5f}));
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), {150, -0.5f, depth * 0.5f}));
        ground->setFriction(FRICTION);
        _world.addCollisionObject(ground);
        _objects.emplace_back(ground);
        for (int i = 0; i < copies; ++i) Build(SPACING * static_cast<float>(i));
    }
    // The owning vectors are declared after _world and so are destroyed before it. Everything is
    // taken out of the world here while it is still alive, constraints first because they refer to
    // the bodies.
    ~PlainRagdoll() {
        for (auto& c : _constraints) _world.removeConstraint(c.get());
        for (auto& o : _objects) _world.removeCollisionObject(o.get());
    }
    void Step() {
        for (int s = 0; s < SUB_STEPS; ++s) {
            // The time at the end of this sub-step, so the hands are where they should arrive:
            // _time + H for the first, _time + DT for the last.
            float t = _time + H * static_cast<float>(s + 1);
            for (size_t i = 0; i < _hands.size(); ++i) {
                btRigidBody* hand = _hands[i];
                // Build adds hands in pairs, so i % 2 tells which hand of a copy this is. The z
                // comes from the hand itself and keeps it in its own copy.
                btTransform pose(btQuaternion::getIdentity(),
                                 Layout::HandAt(static_cast<int>(i % 2), t, hand->getWorldTransform().getOrigin().z()));
                hand->setWorldTransform(pose);
                // Bullet rereads a kinematic body's pose from its motion state during the step and
                // derives the body's velocity from the change. Without this line the old pose
                // would come back.
                hand->getMotionState()->setWorldTransform(pose);
            }
            // With zero as the maximum of sub-steps Bullet makes exactly one step of the given
            // length, without accumulating or interpolating time.
            _world.stepSimulation(H, 0, H);
        }
        _time += DT;
    }

private:
    // Friction multiplies in Bullet: each side gets the root of the project's 0.6.
    static constexpr float FRICTION = 0.7745967f;

    btCollisionShape* Shape(btVector3 half) {
        auto* box = new btBoxShape(half);
        // The margin is capped at half the thinnest half extent, so thin boxes keep a core: a half
        // extent of 0.05 gives 0.025, while 0.1 would give 0.05 and stays at 0.04.
        box->setMargin(std::min(0.04f, half[half.minAxis()] * 0.5f));
        _shapes.emplace_back(box);
        return box;
    }
    btRigidBody* Body(btCollisionShape* shape, float mass, btVector3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at));
        _motions.emplace_back(motion);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, motion, shape, inertia);
        info.m_friction = FRICTION;
        // Bullet multiplies angular velocity by (1 - damping) to the power of the step length.
        // With this constant the factor per sub-step becomes 1 / (1 + 0.05 H), for example 1 /
        // 1.0005 if H were 0.01.
        info.m_angularDamping = ANGULAR_DAMPING;
        auto* body = new btRigidBody(info);
        body->setSleepingThresholds(0.05f, 0.05f);
        // Done before addRigidBody, which looks at the flags to choose the collision group and
        // whether gravity applies. A hand that fell asleep would no longer have its motion state
        // read, hence no deactivation.
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        _world.addRigidBody(body);
        _objects.emplace_back(body);
        return body;
    }
    void Join(btGeneric6DofSpring2Constraint* c) {
        // The second argument turns off collisions between the two joined bodies.
        _world.addConstraint(c, true);
        _constraints.emplace_back(c);
    }
    void Build(float z) {
        const btVector3 dz(0, 0, z);
        auto* compound = new btCompoundShape();
        _shapes.emplace_back(compound);
        for (int i = 0; i < Layout::COFFIN_BOXES; ++i) {
            const Layout::BoxSpec& b = Layout::Coffin()[i];
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), b.center), Shape(b.size * 0.5f));
        }
        btRigidBody* coffin = Body(compound, 10, btVector3(0, COFFIN_Y, 0) + dz, false);
        // The coffin can move in x and y and turn about z, which keeps each copy's coffin in its
        // own plane.
        coffin->setLinearFactor({1, 1, 0});
        coffin->setAngularFactor({0, 0, 1});
        for (int h = 0; h < 2; ++h) {
            float x = h == 0 ? -0.9f : 0.9f;
            btRigidBody* hand = Body(_emptyShape.get(), 1, btVector3(x, COFFIN_Y - 0.1f, 0) + dz, true);
            _hands.push_back(hand);
            btTransform inHand = btTransform::getIdentity();
            // The same world point as the hand's centre, so the joint starts with no offset and
            // its springs relaxed.
            btTransform inCoffin(btQuaternion::getIdentity(), btVector3(x, -0.1f, 0));
            auto* c = new btGeneric6DofSpring2Constraint(*hand, *coffin, inHand, inCoffin, RO_XYZ);
            // Equal limits lock an axis and a lower limit above the upper one frees it. The first
            // hand locks x and the second leaves it to the spring, since the two grips draw closer
            // in x when the coffin tilts.
            c->setLimit(0, h == 0 ? 0 : 1, h == 0 ? 0 : -1);
            c->setLimit(1, 1, -1);
            c->setLimit(2, 0, 0);
            c->setLimit(3, 0, 0);
            c->setLimit(4, 0, 0);
            c->setLimit(5, 1, -1);
            // Stiffness and damping for x, then y. As y is free, its springs carry the weight: the
            // 10 kg coffin alone puts about 49 N on each hand, a sag of about 0.016 m at 3000.
            const float springs[2][2] = {{500, 5}, {3000, 10}};
            for (int i = 0; i < 2; ++i) {
                c->enableSpring(i, true);
                // False stops Bullet from lowering the stiffness to suit the step length.
                c->setStiffness(i, springs[i][0], false);
                c->setDamping(i, springs[i][1]);
                c->setEquilibriumPoint(i, 0);
            }
            Join(c);
        }
        std::vector<btRigidBody*> parts;
        // All bodies are made before any joint, in the order of the specs, so that a spec's parent
        // index also finds its body in parts.
        for (const Layout::PartSpec& p : Layout::Corpse(COFFIN_Y + 0.15f)) parts.push_back(Body(Shape(p.size * 0.5f), p.mass, p.at + dz, false));
        std::vector<Layout::PartSpec> specs = Layout::Corpse(COFFIN_Y + 0.15f);
        for (size_t i = 0; i < specs.size(); ++i) {
            // A negative parent marks a part that hangs from no other.
            if (specs[i].parent < 0) continue;
            btRigidBody* a = parts[i];
            btRigidBody* b = parts[static_cast<size_t>(specs[i].parent)];
            btVector3 at = specs[i].joint + dz;
            // The joint point is given in world space and each body needs it in its own frame. For
            // a part centred at y = 1 with its joint at y = 1.2, the local point is 0.2 above the
            // centre.
            btTransform inA(btQuaternion::getIdentity(), a->getWorldTransform().invXform(at));
            btTransform inB(btQuaternion::getIdentity(), b->getWorldTransform().invXform(at));
            auto* c = new btGeneric6DofSpring2Constraint(*a, *b, inA, inB, RO_XYZ);
            for (int k = 0; k < 3; ++k) c->setLimit(k, 0, 0);
            const float rad = SIMD_RADS_PER_DEG;
            c->setLimit(3, -20 * rad, 20 * rad);
            c->setLimit(4, -30 * rad, 30 * rad);
            c->setLimit(5, -40 * rad, 40 * rad);
            Join(c);
        }
    }

    // The project's angular damping of 0.05 per second, as Bullet's factor per sub-step.
    static inline const float ANGULAR_DAMPING = 1.0f - std::pow(1.0f + H * 0.05f, -1.0f / H);

    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::unique_ptr<btEmptyShape> _emptyShape = std::make_unique<btEmptyShape>();
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btMotionState>> _motions;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<std::unique_ptr<btTypedConstraint>> _constraints;
    // Not owning: the bodies belong to _objects.
    std::vector<btRigidBody*> _hands;
    float _time = 0;
};

// The same scene made of components, with its engine.
class ComponentRagdoll {
public:
    explicit ComponentRagdoll(int copies) : _host(Options()), _scene(copies) {}
    void Step() { _scene.Step(); }

private:
    static qm::EngineOptions Options() {
        qm::EngineOptions o;
        o.runLoadPhases = false;
        return o;
    }
    // Declared before the scene, so the engine exists when the components are created and outlives
    // them.
    qm::EngineTestHost _host;
    qm::test::ComponentRagdoll _scene;
};

template <class Scene>
void StepBesidePlainBullet(benchmark::State& state, Scene& scene) {
    int copies = static_cast<int>(state.range(0));
    PlainRagdoll plain(copies);
    for (int i = 0; i < 100; ++i) {  // settled
        scene.Step();
        plain.Step();
    }
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    long allocations = 0;
    for (auto _ : state) {
        // Counting starts before t0 and stops after t1, so neither call falls into the scene's own
        // time.
        qm::bench::StartCountingAllocations();
        auto t0 = Clock::now();
        scene.Step();
        auto t1 = Clock::now();
        allocations += static_cast<long>(qm::bench::StopCountingAllocations());
        plain.Step();
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bodies"] = 15 * copies;
    state.counters["bulletUs"] = theirs / n * 1e6;
    // Above 1 the scene is slower than plain Bullet: 3 ms against 2 ms gives 1.5.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["allocsPerStep"] = static_cast<double>(allocations) / n;
}

void BM_PhysicsWorldStepVsBullet(benchmark::State& state) {
    qm::test::RagdollScene scene(false, static_cast<int>(state.range(0)));
    StepBesidePlainBullet(state, scene);
}
// Manual time makes the library use the value passed to SetIterationTime. Otherwise the peer's
// step would count as well.
BENCHMARK(BM_PhysicsWorldStepVsBullet)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PhysicsComponentStepVsBullet(benchmark::State& state) {
    ComponentRagdoll scene(static_cast<int>(state.range(0)));
    StepBesidePlainBullet(state, scene);
}
BENCHMARK(BM_PhysicsComponentStepVsBullet)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
