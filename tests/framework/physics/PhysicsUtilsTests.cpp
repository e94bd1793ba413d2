/*
 * Runs the physics helpers against small scenes of colliders and compares the results with
 * distances worked out by hand. The fixture starts a headless engine host; a test then places
 * boxes, spheres or capsules, calls the helpers with a layer mask, and checks which colliders come
 * back and where. The expected numbers rest on a box being centred on its position, so a unit box
 * at x = 2 has its faces at 1.5 and 2.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/physics/PhysicsUtils.h"
#include "framework/math/Sphere3.h"

namespace qm {
namespace {

using PU = PhysicsUtils;

// With load phases on, a start-up hook makes the runtime pump object; leaving them out keeps that
// object out of these worlds.
EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

struct PhysicsUtilsTest : ::testing::Test {
    EngineTestHost host{Headless()};
    GameObject* Box(Vector3 position, Vector3 size = Vector3::one, int layer = 0) {
        GameObject* g = GameObject::Create("box");
        g->SetLayer(layer);
        g->transform()->SetPosition(position);
        g->AddComponent<qm::BoxCollider>()->SetSize(size);
        return g;
    }
    static Collider* BoxOf(GameObject* g) { return g->GetComponent<qm::BoxCollider>(); }
};

TEST_F(PhysicsUtilsTest, BuffersAreSharedAndSized) {
    // The same buffer comes back from two calls, so a second query that fills it overwrites the
    // results of the first.
    EXPECT_EQ(&PU::ColliderBuffer(), &PU::ColliderBuffer());
    EXPECT_EQ(PU::ColliderBuffer().size(), 256u);
    EXPECT_EQ(PU::RaycastBuffer().size(), 256u);
    EXPECT_EQ(PU::Collider2DBuffer().size(), 256u);
}

TEST_F(PhysicsUtilsTest, RaycastsSkipAndFilter) {
    Collider* nearBox = BoxOf(Box({2, 0, 0}));
    Collider* farBox = BoxOf(Box({5, 0, 0}));
    const Vector3 o(0, 0, 0), dir(1, 0, 0);
    RaycastHit hit;
    ASSERT_TRUE(PU::RaycastIgnoring(o, dir, hit, 100, Physics::AllLayers, nearBox));
    EXPECT_EQ(hit.collider.Get(), farBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(PU::RaycastIgnoring(o, dir, hit, 100, Physics::AllLayers, farBox));
    EXPECT_EQ(hit.collider.Get(), nearBox);
    // With both boxes ignored the call fails and also wipes the hit left by the call before, so a
    // caller cannot read an old collider or distance.
    EXPECT_FALSE(PU::RaycastIgnoring(o, dir, hit, 100, Physics::AllLayers, std::vector<Collider*>{nearBox, farBox}));
    EXPECT_EQ(hit.collider.Get(), nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(PU::RaycastIgnoring(o, dir, hit, 3, Physics::AllLayers, nearBox));

    int seen = 0;
    ASSERT_TRUE(PU::RaycastFiltered(o, dir, hit, 100, Physics::AllLayers, [&](const RaycastHit& h) {
        ++seen;
        return h.collider.Get() == farBox;
    }));
    EXPECT_EQ(hit.collider.Get(), farBox);
    // The order in which hits reach the filter is left open; the bound is one call per box.
    EXPECT_LE(seen, 2);

    // The length of the second vector limits the ray: 6 passes the near face at 1.5, 1 stops
    // before it, and a zero vector hits nothing. As o is zero, an end point and an offset look the
    // same here.
    EXPECT_TRUE(PU::Raycast(o, Vector3(6, 0, 0), Physics::AllLayers));
    EXPECT_FALSE(PU::Raycast(o, Vector3(1, 0, 0), Physics::AllLayers));
    EXPECT_FALSE(PU::Raycast(o, o, Physics::AllLayers));
    EXPECT_EQ(PU::RaycastAll(o, Vector3(6, 0, 0), Physics::AllLayers).size(), 2u);
    EXPECT_EQ(PU::RaycastAll(o, Vector3(3, 0, 0), Physics::AllLayers).size(), 1u);
}

TEST_F(PhysicsUtilsTest, FanCastSpreadsAboutTheNormal) {
    // Targets ahead (+z) and 45 degrees either side.
    const float d = 3.5355339f;
    Collider* left = BoxOf(Box({-d, 0, d}));
    Collider* ahead = BoxOf(Box({0, 0, 5}));
    Collider* right = BoxOf(Box({d, 0, d}));
    // The 2 counts the gaps and not the rays: 90 degrees in two gaps gives rays at -45, 0 and 45,
    // reported from left to right.
    const std::vector<RaycastHit> hits = PU::FanCast(Vector3::zero, Vector3(0, 0, 2), Vector3::up, 90, 10, 2,
                                                     Physics::AllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.Get(), left);
    EXPECT_EQ(hits[1].collider.Get(), ahead);
    EXPECT_EQ(hits[2].collider.Get(), right);
    EXPECT_TRUE(PU::FanCast(Vector3::zero, Vector3(0, 0, 1), Vector3::up, 90, 10, -1, Physics::AllLayers).empty());
    const std::vector<RaycastHit> single = PU::FanCast(Vector3::zero, Vector3(0, 0, 1), Vector3::up, 90, 10, 0,
                                                       Physics::AllLayers);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].collider.Get(), ahead);
    // Four gaps make five rays, 22.5 degrees apart. Two of them pass between the boxes, and a miss
    // adds no entry, so three hits remain.
    EXPECT_EQ(PU::FanCast(Vector3::zero, Vector3(0, 0, 1), Vector3::up, 90, 10, 4, Physics::AllLayers).size(), 3u);
}

TEST_F(PhysicsUtilsTest, OverlapsByColliderKindAndShape) {
    Collider* target = BoxOf(Box({0, 0, 0}, {2, 2, 2}));
    GameObject* probe = GameObject::Create("probe");
    // The world radius is 0.5 * 2 = 1, so the sphere reaches back to x = 0.8 and overlaps the box,
    // whose face is at 1.
    probe->transform()->SetPosition({1.8f, 0, 0});
    probe->transform()->SetLocalScale({-2, -2, -2});
    auto* sphere = probe->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    // A mirrored sphere keeps a positive radius and still reaches the box.
    EXPECT_EQ(Sphere3(*sphere).Radius(), 1.0f);
    EXPECT_EQ(Sphere3(*sphere).Center(), Vector3(1.8f, 0, 0));
    std::vector<Collider*> found = PU::OverlapCollider(sphere, Physics::AllLayers);
    EXPECT_NE(std::find(found.begin(), found.end(), target), found.end());
    EXPECT_TRUE(PU::CheckCollider(sphere, Physics::AllLayers));
    EXPECT_GE(PU::OverlapColliderNonAlloc(sphere, PU::ColliderBuffer(), Physics::AllLayers), 2);

    GameObject* far = GameObject::Create("far");
    far->SetLayer(2);
    far->transform()->SetPosition({10, 0, 0});
    auto* capsule = far->AddComponent<CapsuleCollider>();
    // The capsule stands alone on layer 2. With its own layer in the mask it finds itself, so a
    // check for other colliders needs a mask without that layer.
    EXPECT_FALSE(PU::CheckCollider(capsule, 1 << 0));
    EXPECT_TRUE(PU::CheckCollider(capsule, 1 << 2));
    EXPECT_EQ(PU::OverlapCollider(capsule, Physics::AllLayers).size(), 1u);  // itself

    EXPECT_TRUE(PU::CheckShape(Box3(Vector3(0, 2, 0), Vector3(1, 3, 1)), Physics::AllLayers));
    EXPECT_FALSE(PU::CheckShape(Sphere3(Vector3(0, 5, 0), 1), Physics::AllLayers));
    EXPECT_EQ(PU::OverlapShape(Capsule3(Vector3(-3, 0, 0), Vector3(3, 0, 0), 0.1f), Physics::AllLayers).size(), 2u);

    try {
        // Null throws instead of giving an empty result, and the two methods word the message
        // differently.
        PU::OverlapCollider(nullptr, Physics::AllLayers);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Collider overlap cannot be checked: ");
    }
    try {
        PU::CheckCollider(nullptr, Physics::AllLayers);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Collider cannot be checked: ");
    }
}

TEST_F(PhysicsUtilsTest, CollisionMatrixMask) {
    EXPECT_EQ(PU::GetCollisionMatrixMask(0), -1);
    Physics::IgnoreLayerCollision(3, 5);
    Physics::IgnoreLayerCollision(3, 31);
    // Bits 5 and 31 are cleared, leaving 0x7FFFFFDF. Bit 31 is the sign bit of the int mask, so
    // both sides are compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(PU::GetCollisionMatrixMask(3)), ~((1u << 5) | (1u << 31)));
    // Ignoring works both ways: layer 5 has lost layer 3 without a call of its own.
    EXPECT_EQ(static_cast<uint32_t>(PU::GetCollisionMatrixMask(5)), ~(1u << 3));
    Physics::IgnoreLayerCollision(3, 5, false);
    Physics::IgnoreLayerCollision(3, 31, false);
}

TEST_F(PhysicsUtilsTest, NearestComponentThroughParents) {
    GameObject* nearBody = GameObject::Create("near");
    nearBody->transform()->SetPosition({1, 0, 0});
    nearBody->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(nearBody->transform(), false);
    child->AddComponent<SphereCollider>();
    GameObject* farBody = Box({2.5f, 0, 0});
    farBody->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The closest collider of the three, but with no Rigidbody on it or above it, so it must not
    // win.
    Box({0.5f, 0, 0});  // no body
    EXPECT_EQ(PU::GetNearestInSphere<Rigidbody>(Vector3::zero, 3, Physics::AllLayers),
              nearBody->GetComponent<Rigidbody>());
    EXPECT_EQ(PU::GetNearestInSphereWhen<Rigidbody>(Vector3::zero, 3, Physics::AllLayers,
                                                     [&](Rigidbody* rb) { return rb->gameObject() == farBody; }),
              farBody->GetComponent<Rigidbody>());
    EXPECT_EQ(PU::GetNearestInSphere<Rigidbody>(Vector3(0, 20, 0), 1, Physics::AllLayers), nullptr);
}

TEST_F(PhysicsUtilsTest, SphereDepenetrationUsesTheGivenRadius) {
    Box({0, 0, 0}, {2, 2, 2});
    Vector3 response;
    // The box face is at x = 1 and the sphere reaches back to 1.5 - 1 = 0.5, so it is pushed 0.5
    // to the right, to 2. The response holds that push.
    const Vector3 freed = PU::CalculateDepenetratedSpherePosition({1.5f, 0, 0}, 1.0f, Physics::AllLayers, response);
    EXPECT_NEAR(freed.x, 2.0f, 0.02f);
    EXPECT_NEAR(freed.y, 0.0f, 1e-3f);
    EXPECT_EQ(freed, Vector3(1.5f, 0, 0) + response);
    const Vector3 clear = PU::CalculateDepenetratedSpherePosition({5, 0, 0}, 1.0f, Physics::AllLayers);
    EXPECT_EQ(clear, Vector3(5, 0, 0));
    // Two boxes side by side: both are visited.
    Box({0, -2, 0}, {2, 2, 2});
    // Both right faces are at x = 1, so the sphere is clear of the two at 1 + 0.5 = 1.5. The short
    // way out of the upper box is down, which only leads further into the lower one.
    const Vector3 corner = PU::CalculateDepenetratedSpherePosition({0.8f, -1.2f, 0}, 0.5f, Physics::AllLayers);
    EXPECT_GE(corner.x, 1.45f);

    // The probe is a hidden, inactive object afterwards.
    int probes = 0;
    // The true brings inactive objects into the search, and the probe is one by now.
    for (GameObject* g : Object::FindObjectsByType<GameObject>(true)) {
        if (g->name() != PU::TEST_SPHERE_NAME) continue;
        ++probes;
        EXPECT_FALSE(g->activeSelf());
        EXPECT_EQ(g->hideFlags(), HideFlags::HideInHierarchy);
    }
    // Three calls above, one probe: it is kept and used again.
    EXPECT_EQ(probes, 1);
}

TEST_F(PhysicsUtilsTest, ObjectDepenetrationAtTheGivenPosition) {
    Box({0, -0.5f, 0}, {10, 1, 10});  // ground, top at y = 0
    GameObject* crate = Box({0, 10, 0});
    Vector3 response;
    // The crate stands at y = 10, yet the answer is for the position passed in: its bottom would
    // be at -0.25, so it is lifted by 0.25 to 0.5.
    const Vector3 freed = PU::CalculateDepentratedPosition(crate, {0, 0.25f, 0}, Physics::AllLayers, response);
    EXPECT_NEAR(freed.y, 0.5f, 0.02f);
    EXPECT_NEAR(response.y, 0.25f, 0.02f);
    EXPECT_NEAR(freed.x, 0.0f, 1e-3f);
    // Without a position the crate's own is used. It is still at y = 10, so the call before
    // reported a place and did not move the crate.
    EXPECT_EQ(PU::CalculateDepentratedPosition(crate, Physics::AllLayers), Vector3(0, 10, 0));
    const Vector3 filtered = PU::CalculateDepentratedPosition(crate, {0, 0.25f, 0}, Physics::AllLayers,
                                                               [](Collider*) { return false; });
    EXPECT_EQ(filtered, Vector3(0, 0.25f, 0));
    crate->transform()->SetPosition({0, 0.25f, 0});
    EXPECT_NEAR(PU::CalculateDepentratedPosition(crate, Physics::AllLayers).y, 0.5f, 0.02f);
}

TEST_F(PhysicsUtilsTest, ShapesFromColliders) {
    GameObject* g = GameObject::Create("shape");
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetRotation(Quaternion::AngleAxis(90, Vector3::up));
    g->transform()->SetLocalScale({2, 3, 4});
    auto* box = g->AddComponent<qm::BoxCollider>();
    box->SetCenter({1, 0, 0});
    box->SetSize({1, 2, 0.5f});
    const Box3 b(*box);
    EXPECT_EQ(b.Center(), Vector3(1, 2, 1));  // local +x turned to -z, scaled by 2
    EXPECT_EQ(b.Dimensions(), Vector3(2, 6, 2));
    EXPECT_EQ(b.ForwardDirection(), Vector3(1, 0, 0));
    const Box3 t(*g->transform());
    EXPECT_EQ(t.Dimensions(), Vector3(2, 3, 4));

    // The length is the stretch between the centres of the end caps: height times the scale along
    // the axis, less twice the world radius, and not below 0. For the third case that is 4 * 2 - 2
    // * 1.5 = 5, with the sign of the -3 scale dropped; in the last, 0.5 - 1 becomes 0. Directions
    // 0, 1 and 2 are x, y and z.
    struct Case {
        int direction;
        float height, radius;
        Vector3 scale;
        float length, worldRadius;
        Vector3 axis;
    } const cases[] = {
        {0, 4, 0.5f, {1, 1, 1}, 3, 0.5f, {1, 0, 0}},
        {0, 4, 0.5f, {1, 3, 2}, 1, 1.5f, {1, 0, 0}},  // the larger of y and z scales the radius
        {1, 4, 0.5f, {1, 2, -3}, 5, 1.5f, {0, 1, 0}},
        {2, 4, 0.5f, {2, 1, 1}, 2, 1.0f, {0, 0, 1}},
        {1, 1, 0.5f, {1, 1, 1}, 0, 0.5f, {0, 1, 0}},
        {1, 0.5f, 0.5f, {1, 1, 1}, 0, 0.5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        GameObject* holder = GameObject::Create("capsule");
        holder->transform()->SetLocalScale(c.scale);
        auto* capsule = holder->AddComponent<CapsuleCollider>();
        capsule->SetDirection(c.direction);
        capsule->SetHeight(c.height);
        capsule->SetRadius(c.radius);
        const Capsule3 shape(*capsule);
        EXPECT_FLOAT_EQ(shape.Length(), c.length) << c.direction;
        EXPECT_FLOAT_EQ(shape.Radius(), c.worldRadius) << c.direction;
        const Vector3 axis = shape.Direction();
        // The absolute value accepts an axis that points either way along the line.
        EXPECT_NEAR(std::abs(Vector3::Dot(axis, c.axis)), 1.0f, 1e-5f) << c.direction;
    }
}

}  // namespace
}  // namespace qm
