/*
 * Drops balls onto mesh colliders in a headless engine and judges the colliders mainly by where
 * the balls end up: resting on a surface, or fallen past it. The fixture's helpers build the
 * scene, the host advances it by fixed steps, and the test then reads positions, trigger counts or
 * captured log entries. Several tests run the same scene once with raw triangles and once with a
 * convex hull, clearing it between passes. The last test covers the opposite case, an outline
 * component that the physics ignores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"

using namespace qm;

namespace {

// Counts the trigger messages its object receives.
class TriggerCounter : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(TriggerCounter, ScriptBehaviour)
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnTriggerExit(Collider*) override { ++exits; }
};

}  // namespace

QM_REGISTER(TriggerCounter) { t.Name("TriggerCounter").Namespace("Tests"); }

namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

// A box from `min` to `max` as a closed triangle mesh, faces wound outward.
PhysicsMesh BoxMesh(const Vector3& min, const Vector3& max) {
    PhysicsMesh m;
    // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is (max.x, min.y, max.z). The index list below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
    // Two triangles per face, in the order min z, max z, min y, max y, min x, max x. For 0, 2, 1
    // the edges from corner 0 run along +y and +x, whose cross product points to -z, out of the
    // box.
    m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

struct MeshColliders : ::testing::Test {
    EngineTestHost host{Headless()};
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    MeshCollider* Mesh(const char* name, PhysicsMesh mesh, bool convex, bool trigger) {
        auto* c = GameObject::Create(name)->AddComponent<MeshCollider>();
        c->SetSharedMesh(std::move(mesh));
        c->SetConvex(convex);
        c->SetIsTrigger(trigger);
        return c;
    }
    // The object is placed before the collider and body are added, so both start at the given
    // point. The radius fixes the heights expected below: a resting ball has its centre 0.25 above
    // the surface.
    Rigidbody* Ball(const Vector3& at) {
        GameObject* g = GameObject::Create("ball");
        g->transform()->SetPosition(at);
        g->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return g->AddComponent<Rigidbody>();
    }
};

}  // namespace

TEST_F(MeshColliders, StaticTriangleAndConvexMeshesAreGround) {
    // A slab 10 wide whose top is at y = 0; a ball dropped on it comes to rest on the top.
    for (bool convex : {false, true}) {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        MeshCollider* ground = Mesh("ground", BoxMesh({-5, -1, -0.5f}, {5, 0, 0.5f}), convex, false);
        Rigidbody* ball = Ball({0.3f, 1, 0});
        Steps(100);
        EXPECT_NEAR(ball->position().y, 0.25f, 0.02f);
        // Both passes share the fixture's host, so a slab left behind could hold up the next
        // pass's ball and hide a failure.
        Object::DestroyImmediate(ground->gameObject());
        Object::DestroyImmediate(ball->gameObject());
    }
}

TEST_F(MeshColliders, TheClosestPointOfAConvexTetrahedronLiesOnItsSlantedFace) {
    PhysicsMesh tetra;
    tetra.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    tetra.triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    MeshCollider* c = Mesh("tetra", std::move(tetra), true, false);
    const Vector3 p = Physics::ClosestPoint(c, {1, 1, 1});
    // Face 1, 2, 3 lies in the plane x + y + z = 1. The query point sums to 3, so it moves back
    // 2/3 on each axis, to (1/3, 1/3, 1/3). The point is also a corner of the tetrahedron's
    // bounding box, so an answer taken from the bounds would miss by about 1.15.
    EXPECT_LT(Vector3::Distance(p, Vector3(1, 1, 1) / 3.0f), 0.01f) << p;
}

TEST_F(MeshColliders, MeshTriggersReportWithoutPushing) {
    // A ball falls through a trigger slab: one enter, one exit, and it keeps falling.
    // A trigger of triangles is used as its hull, since triangles enclose nothing.
    for (bool convex : {true, false}) {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        MeshCollider* slab = Mesh("slab", BoxMesh({-2, -1, -0.5f}, {2, 0, 0.5f}), convex, true);
        auto* counter = slab->gameObject()->AddComponent<TriggerCounter>();
        Rigidbody* ball = Ball({0, 1, 0});
        Steps(75);
        EXPECT_EQ(counter->enters, 1);
        EXPECT_EQ(counter->exits, 1);
        // A slab that pushed back would stop the ball near y = 0.25; -3 is well below the slab's
        // underside at -1.
        EXPECT_LT(ball->position().y, -3.0f);
        Object::DestroyImmediate(slab->gameObject());
        Object::DestroyImmediate(ball->gameObject());
    }
}

TEST_F(MeshColliders, ACopyKeepsTheMeshAndItsOptions) {
    MeshCollider* source = Mesh("ground", BoxMesh({-5, -1, -0.5f}, {5, 0, 0.5f}), false, false);
    // The source stays in the scene with its underside at y = -1. The ball below starts at -9,
    // already beneath it, so only the copy can stop the fall.
    GameObject* copy = Instantiate(source->gameObject(), Vector3(0, -10, 0), Quaternion::identity);
    auto* mesh = copy->GetComponent<MeshCollider>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sharedMesh().vertices.size(), 8u);
    EXPECT_EQ(mesh->sharedMesh().triangles, source->sharedMesh().triangles);
    EXPECT_FALSE(mesh->convex());
    // The copy is ground where it was placed.
    Rigidbody* ball = Ball({0, -9, 0});
    Steps(100);
    // The copy's top is at y = -10, and adding the radius gives -9.75.
    EXPECT_NEAR(ball->position().y, -9.75f, 0.02f);
}

TEST_F(MeshColliders, AVertexThatIsNotFiniteLeavesTheTrianglesOutAndTheHullWithout) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool convex : {false, true}) {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        PhysicsMesh mesh = BoxMesh({-5, -1, -0.5f}, {5, 0, 0.5f});
        mesh.vertices.push_back({0, nan, 0});
        mesh.vertices.push_back({std::numeric_limits<float>::infinity(), 3, 0});
        // Corners 0 to 7 come from the box, so 8 is the NaN vertex and 9 the infinite one. The
        // added triangle ties both to the valid corner 3.
        mesh.triangles.insert(mesh.triangles.end(), {8, 9, 3});
        // Capturing starts before the collider is built, because the warning comes while its
        // setters run. Two bad vertices still give a single warning.
        LogCapture log;
        MeshCollider* ground = Mesh("ground", mesh, convex, false);
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        Rigidbody* ball = Ball({0, 1, 0});
        Steps(100);
        // A hull of the finite points still holds the ball; triangles are left out entirely.
        const Vector3 p = ball->position();
        // Checked separately because a height of minus infinity would pass the "fell through"
        // comparison below.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (convex)
            EXPECT_NEAR(p.y, 0.25f, 0.02f);
        else
            EXPECT_LT(p.y, -2.0f);
        // Holds in both passes: an infinite vertex counted into the bounds would make their x size
        // infinite.
        EXPECT_TRUE(std::isfinite(ground->bounds().size().x));
        Object::DestroyImmediate(ground->gameObject());
        Object::DestroyImmediate(ball->gameObject());
    }
}

TEST_F(MeshColliders, APolygonOutlineIsDataOnly) {
    GameObject* g = GameObject::Create("outline");
    auto* outline = g->AddComponent<PolygonCollider2D>();
    outline->SetPoints({{-2, -1}, {2, -1}, {2, 0}, {-2, 0}});
    outline->SetOffset({0.5f, -0.25f});
    outline->SetEnabled(false);
    std::vector<Vector2> local = outline->LocalPoints();
    ASSERT_EQ(local.size(), 4u);
    // LocalPoints adds the offset to each point: (-2, -1) + (0.5, -0.25) = (-1.5, -1.25). It does
    // so even though the component is disabled.
    EXPECT_TRUE(local[0] == Vector2(-1.5f, -1.25f));
    EXPECT_TRUE(local[2] == Vector2(2.5f, -0.25f));
    // Copies keep every field.
    auto* copied = Instantiate(g)->GetComponent<PolygonCollider2D>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->points().size(), 4u);
    // points() gives the outline without the offset, so this is (2, -1) and not (2.5, -1.25).
    EXPECT_TRUE(copied->points()[1] == Vector2(2, -1));
    EXPECT_TRUE(copied->offset() == Vector2(0.5f, -0.25f));
    EXPECT_FALSE(copied->enabled());
    // Nothing in the physics: queries miss it and a ball falls through it.
    EXPECT_FALSE(Physics::CheckSphere({0, -0.5f, 0}, 0.3f));
    Rigidbody* ball = Ball({0, 1, 0});
    Steps(50);
    // With its offset the outline reaches down to y = -1.25, so a ball below -2 has passed all of
    // it.
    EXPECT_LT(ball->position().y, -2.0f);
}
