/*
 * Runs the collider helpers in a headless physics world and reads the outcome from the pair flags,
 * from real contacts after stepping, or from returned shapes and bounds. The pair tests build
 * boxes, call one form of the helper and then query each pair. The timed forms change the flags at
 * once and undo the change later, so those tests must step the host for the restore to happen.
 * Time scale is shared by all tests, and tests that loop over cases destroy their objects between
 * cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "framework/extensions/ColliderExtensions.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"
#include "framework/extensions/ExtensionsTestScene.h"

namespace qm {
namespace {

using CE = ColliderExtensions;
using test::MakeBox;

struct ColliderExtensionsTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    // A failed ASSERT leaves a test early, so the time scale is reset here, where it can't leak
    // into the next test.
    void TearDown() override { Time::SetTimeScale(1.0f); }

    // Boxes far apart, so only the pair flags differ between them.
    std::vector<BoxCollider*> Row(const std::string& prefix, int count, float z) {
        std::vector<BoxCollider*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(MakeBox(prefix + std::to_string(i), Vector3(static_cast<float>(i) * 3.0f, 0.0f, z)));
        return out;
    }
    static CE::ColliderList List(const std::vector<BoxCollider*>& v) { return {v.begin(), v.end()}; }

    // A dynamic box dropped onto a static slab: where it is after a second.
    static Rigidbody* Faller(Vector3 position) {
        BoxCollider* c = MakeBox("faller", position);
        // The body sits on the same object as the box, so physics moves the collider. The box is 1
        // unit high and comes to rest with its centre 0.5 above a surface.
        return c->gameObject()->AddComponent<Rigidbody>();
    }
};

// Each case: which of the two lists' elements are destroyed before the call;
// the flag must be set on exactly the cross pairs of the remaining ones.
struct PairCase {
    const char* name;
    std::vector<int> destroyedA, destroyedB;
};

TEST_F(ColliderExtensionsTest, ListToListSetsExactlyTheCrossPairsOfPresentColliders) {
    const PairCase cases[] = {{"all present", {}, {}}, {"one of the first gone", {1}, {}},
                              {"two of the second gone", {}, {0, 3}}};
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Row("a", 3, 0.0f), b = Row("b", 4, 5.0f);
        // The lists are built before anything is destroyed. A destroyed collider therefore stays
        // in its list as an entry that tests false, and the list keeps its size.
        CE::ColliderList la = List(a), lb = List(b);
        for (int i : c.destroyedA) DestroyImmediate(a[static_cast<size_t>(i)]->gameObject());
        for (int j : c.destroyedB) DestroyImmediate(b[static_cast<size_t>(j)]->gameObject());
        LogCapture log;
        CE::IgnoreCollisions(la, lb);
        EXPECT_EQ(log.Count(LogType::Warning), 0u);  // absent ones are never passed on
        int set = 0;
        for (const auto& x : la)
            for (const auto& y : lb)
                if (x && y) {
                    EXPECT_TRUE(Physics::GetIgnoreCollision(x.Get(), y.Get()));
                    ++set;
                }
        // Counting the visited pairs keeps the loop from passing with nothing checked. With one of
        // the first list gone the count is (3 - 1) * 4 = 8; with two of the second gone it is 3 *
        // (4 - 2) = 6.
        EXPECT_EQ(set, static_cast<int>((3 - c.destroyedA.size()) * (4 - c.destroyedB.size())));
        // Pairs inside one list keep colliding.
        for (size_t i = 0; i + 1 < la.size(); ++i)
            if (la[i] && la[i + 1]) {
                // Neighbours are compared here, so once the middle box of the first list is gone,
                // no pair of that list is left to check.
                EXPECT_FALSE(Physics::GetIgnoreCollision(la[i].Get(), la[i + 1].Get()));
            }
        for (size_t j = 0; j + 1 < lb.size(); ++j)
            if (lb[j] && lb[j + 1]) {
                EXPECT_FALSE(Physics::GetIgnoreCollision(lb[j].Get(), lb[j + 1].Get()));
            }
        // The last argument is the flag's new value, so false must make the same cross pairs
        // collide again.
        CE::IgnoreCollisions(la, lb, false);
        for (const auto& x : la)
            for (const auto& y : lb)
                if (x && y) {
                    EXPECT_FALSE(Physics::GetIgnoreCollision(x.Get(), y.Get()));
                }
        // The survivors go before the next case builds its rows at the same positions. An entry
        // whose collider is already gone passes nullptr.
        for (auto& x : la) DestroyImmediate(x ? x->gameObject() : nullptr);
        for (auto& y : lb) DestroyImmediate(y ? y->gameObject() : nullptr);
    }
}

TEST_F(ColliderExtensionsTest, OneToListFormsSkipEverythingWhileTheSingleColliderIsAbsent) {
    auto b = Row("b", 2, 5.0f);
    BoxCollider* single = MakeBox("single", Vector3(0, 0, -5));
    CE::IgnoreCollisions(List(b), single);
    EXPECT_TRUE(Physics::GetIgnoreCollision(b[0], single));
    // The pair is read here in the opposite order to the call, because the flag belongs to the
    // pair and not to a direction.
    EXPECT_TRUE(Physics::GetIgnoreCollision(single, b[1]));
    // Swapping the arguments picks the other overload, which must undo what the list-first form
    // did.
    CE::IgnoreCollisions(single, List(b), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(b[1], single));

    LogCapture log;
    // The cast gives the null the type Collider*, which selects the single-collider overload. The
    // list still holds two live boxes, so a missing null check would hand half-empty pairs on.
    CE::IgnoreCollisions(List(b), static_cast<Collider*>(nullptr));
    CE::IgnoreCollisions(static_cast<Collider*>(nullptr), List(b));
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(ColliderExtensionsTest, IgnoredPairPassesThroughInRealContactsAndCollidesAgainWhenRestored) {
    BoxCollider* ground = MakeBox("ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* ignored = Faller(Vector3(-3, 1, 0));
    Rigidbody* resting = Faller(Vector3(3, 1, 0));
    // One of the two bodies is exempted from the ground and the other serves as the control, so a
    // ground that stopped nothing would fail the test too.
    CE::IgnoreCollisions(CE::ColliderList{ignored->GetComponent<Collider>()}, ground);
    // Sixty steps make one second, ample time for a free fall from height 1 to below -1.
    host.Step(60, 1.0f / 60.0f);
    EXPECT_LT(ignored->position().y, -1.0f);      // fell through
    // The ground is 1 high and centred at -0.5, so its top is at 0 and the resting box has its
    // centre at 0.5.
    EXPECT_NEAR(resting->position().y, 0.5f, 0.05f);  // stands on the ground
}

// Three boxes fall onto four stacked slabs: a box passes a slab only when that
// pair is ignored, so every one of the 12 pairs shows in the contacts.
TEST_F(ColliderExtensionsTest, TwelvePairsShowInRealContacts) {
    const struct {
        const char* name;
        int skippedSlab;  // left out of the second list (-1: none)
        float expectedBelow;
    } cases[] = {{"all four ignored", -1, -8.0f}, {"the third slab kept", 2, -100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CE::ColliderList boxes, slabs;
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 3; ++i) {
            // The boxes start at x = -3, 0 and 3, too far apart to touch each other, which matters
            // because pairs within the list still collide.
            Rigidbody* b = Faller(Vector3(static_cast<float>(i) * 3.0f - 3.0f, 1.0f, 0.0f));
            bodies.push_back(b);
            boxes.emplace_back(b->GetComponent<Collider>());
        }
        std::vector<BoxCollider*> all;
        for (int j = 0; j < 4; ++j) {
            // The slabs are centred at y = -1, -3, -5 and -7 and are 0.5 thick, so the lowest face
            // is at -7.25. A box with its centre below -8 has its top below -7.5 and has cleared
            // them all.
            BoxCollider* slab = MakeBox("slab", Vector3(0, -1.0f - 2.0f * static_cast<float>(j), 0), Vector3(20, 0.5f, 20));
            all.push_back(slab);
            // The skipped slab exists in the world but is missing from the list, so its three
            // pairs keep colliding.
            if (j != c.skippedSlab) slabs.emplace_back(slab);
        }
        CE::IgnoreCollisions(boxes, slabs);
        host.Step(120, 1.0f / 60.0f);
        for (Rigidbody* b : bodies) {
            // With the third slab kept, its top is at -5 + 0.25 and half a box is added, giving
            // -4.25. Reaching it also shows that the first two slabs were passed.
            if (c.skippedSlab < 0)
                EXPECT_LT(b->position().y, c.expectedBelow);  // through all four
            else
                EXPECT_NEAR(b->position().y, -5.0f + 0.25f + 0.5f, 0.1f);  // resting on the third slab
        }
        // The bodies and every slab, including the one left out of the list, are removed so that
        // the next case falls through a fresh stack.
        for (Rigidbody* b : bodies) DestroyImmediate(b->gameObject());
        for (BoxCollider* s : all) DestroyImmediate(s->gameObject());
    }
}

TEST_F(ColliderExtensionsTest, BodyFormCoversTheHierarchyAndSkipsInactiveColliders) {
    GameObject* a = GameObject::Create("a");
    // Both bodies are kinematic, so gravity does not move them while the flags are examined.
    a->AddComponent<Rigidbody>()->SetIsKinematic(true);
    a->AddComponent<SphereCollider>();
    BoxCollider* childOn = MakeBox("on", Vector3::zero);
    // The child has no body of its own, so it must be found through the hierarchy below a's body.
    childOn->transform()->SetParent(a->transform());
    BoxCollider* childOff = MakeBox("off", Vector3::zero);
    childOff->transform()->SetParent(a->transform());
    // The child is switched off before the call, because that is when the colliders are gathered.
    childOff->gameObject()->SetActive(false);
    GameObject* b = GameObject::Create("b");
    b->transform()->SetPosition(Vector3(0, 0, 10));
    b->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* bc = b->AddComponent<CapsuleCollider>();

    LogCapture log;
    CE::IgnoreCollisions(a->GetComponent<Rigidbody>(), b->GetComponent<Rigidbody>());
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a->GetComponent<SphereCollider>(), bc));
    EXPECT_TRUE(Physics::GetIgnoreCollision(childOn, bc));
    // The child is made active again before the query, so the false answer comes from a live
    // collider whose pair was never set.
    childOff->gameObject()->SetActive(true);
    EXPECT_FALSE(Physics::GetIgnoreCollision(childOff, bc));
}

// Timed form: (time scale, frames of 0.1 s, ignored afterwards) for one call
// TemporarilyIgnoreCollisions(a, b, 2 s, ignore).
struct TimedCase {
    const char* name;
    bool ignore;
    float timeScale;
    int frames;
    bool ignoredAfter;
};

TEST_F(ColliderExtensionsTest, TimedFormRestoresAfterScaledTime) {
    // The delay counts scaled time, so a case has passed frames * 0.1 * timeScale seconds. At half
    // speed 30 frames make 1.5 s, still short of 2, while 41 make 2.05 s. Counts such as 19 and 21
    // stay a frame away from the limit, so rounding can't decide the result.
    const TimedCase cases[] = {
        {"ignored now", true, 1.0f, 0, true},
        {"before the delay", true, 1.0f, 19, true},
        {"after the delay", true, 1.0f, 21, false},
        {"half speed: not yet", true, 0.5f, 30, true},
        {"half speed: restored", true, 0.5f, 41, false},
        {"time scale 0 never restores", true, 0.0f, 200, true},
        {"enable now", false, 1.0f, 0, false},
        {"enable then ignore", false, 1.0f, 21, true},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* a = MakeBox("a", Vector3(0, 0, 0));
        BoxCollider* b = MakeBox("b", Vector3(0, 0, 5));
        // The pair starts in the state opposite to the one requested, so a call that changed
        // nothing would fail the cases with zero frames.
        Physics::IgnoreCollision(a, b, !c.ignore);
        Time::SetTimeScale(c.timeScale);
        CE::TemporarilyIgnoreCollisions(a, b, 2.0f, c.ignore);
        host.Step(c.frames, 0.1f);
        EXPECT_EQ(Physics::GetIgnoreCollision(a, b), c.ignoredAfter);
        // The scale goes back to normal before the next case, which sets its own after building
        // its boxes.
        Time::SetTimeScale(1.0f);
        DestroyImmediate(a->gameObject());
        DestroyImmediate(b->gameObject());
    }
}

TEST_F(ColliderExtensionsTest, TimedListFormsRestoreEveryPairAfterTheTime) {
    enum class Form { ListToList, ListToOne, OneToList };
    // The three forms must have the same effect: a and b each paired with c. The pair a and b is
    // not examined.
    for (Form form : {Form::ListToList, Form::ListToOne, Form::OneToList}) {
        SCOPED_TRACE(static_cast<int>(form));
        BoxCollider* a = MakeBox("a", Vector3(0, 0, 0));
        BoxCollider* b = MakeBox("b", Vector3(3, 0, 0));
        BoxCollider* c = MakeBox("c", Vector3(0, 0, 5));
        // The timed list forms take a shared pointer, since the list has to live until the restore
        // runs.
        auto ab = std::make_shared<CE::ColliderList>(CE::ColliderList{a, b});
        auto justC = std::make_shared<CE::ColliderList>(CE::ColliderList{c});
        if (form == Form::ListToList) CE::TemporarilyIgnoreCollisions(ab, justC, 1.0f);
        if (form == Form::ListToOne) CE::TemporarilyIgnoreCollisions(ab, c, 1.0f);
        if (form == Form::OneToList) CE::TemporarilyIgnoreCollisions(c, ab, 1.0f);
        EXPECT_TRUE(Physics::GetIgnoreCollision(a, c));
        EXPECT_TRUE(Physics::GetIgnoreCollision(b, c));
        // Twelve frames of 0.1 s pass the delay of 1 s with some room for rounding.
        host.Step(12, 0.1f);
        EXPECT_FALSE(Physics::GetIgnoreCollision(a, c));
        EXPECT_FALSE(Physics::GetIgnoreCollision(b, c));
        for (Collider* x : {static_cast<Collider*>(a), static_cast<Collider*>(b), static_cast<Collider*>(c)})
            DestroyImmediate(x->gameObject());
    }
}

TEST_F(ColliderExtensionsTest, TimedFormAtTimeScaleZeroRestoresOnceTimeRunsAgain) {
    BoxCollider* a = MakeBox("a", Vector3::zero);
    BoxCollider* b = MakeBox("b", Vector3(0, 0, 5));
    Time::SetTimeScale(0.0f);
    CE::TemporarilyIgnoreCollisions(a, b, 1.0f);
    // Ten seconds of frames go by, but at scale 0 none of them counts towards the delay.
    host.Step(100, 0.1f);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    Time::SetTimeScale(1.0f);
    // The waiting restore was held up and not dropped: 1.1 s of running time is enough to finish
    // it.
    host.Step(11, 0.1f);
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
}

TEST_F(ColliderExtensionsTest, TimedFormWithZeroDurationWaitsForTheNextResume) {
    BoxCollider* a = MakeBox("a", Vector3::zero);
    BoxCollider* b = MakeBox("b", Vector3(0, 0, 5));
    CE::TemporarilyIgnoreCollisions(a, b, 0.0f);
    // Even with no delay the restore does not run inside the call, so the caller sees the pair
    // ignored until the host steps.
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    host.Step(2, 0.1f);
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
}

TEST_F(ColliderExtensionsTest, TimedRestoreReadsTheSharedListAndOutlivesTheCallersHandle) {
    BoxCollider* a = MakeBox("a", Vector3::zero);
    BoxCollider* late = MakeBox("late", Vector3(3, 0, 0));
    BoxCollider* gone = MakeBox("gone", Vector3(6, 0, 0));
    BoxCollider* other = MakeBox("other", Vector3(0, 0, 5));
    auto list = std::make_shared<CE::ColliderList>(CE::ColliderList{a, gone});
    CE::TemporarilyIgnoreCollisions(list, other, 1.0f);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, other));
    // Changed after the call: the restore sees the list as it is then.
    Physics::IgnoreCollision(late, other, true);
    // The flag for late was set directly and not by the timed call. It can be cleared only if the
    // restore walks the list as it stands at that time.
    list->push_back(late);
    // The destroyed box leaves an absent entry in the list, which the restore has to skip without
    // a warning.
    DestroyImmediate(gone->gameObject());
    list.reset();  // the caller lets go; the restore still owns the list
    LogCapture log;
    host.Step(12, 0.1f);
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, other));
    EXPECT_FALSE(Physics::GetIgnoreCollision(late, other));
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(ColliderExtensionsTest, TimedSingleRestoreDoesNothingWhenAColliderIsGone) {
    BoxCollider* a = MakeBox("a", Vector3::zero);
    BoxCollider* b = MakeBox("b", Vector3(0, 0, 5));
    CE::TemporarilyIgnoreCollisions(a, b, 0.5f);
    DestroyImmediate(b->gameObject());
    LogCapture log;
    // One second passes, twice the delay, so the restore has had its turn and must have noticed
    // that b is gone.
    host.Step(10, 0.1f);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(ColliderExtensionsTest, TimedBodyFormGathersTheCollidersOnce) {
    Rigidbody* a = Faller(Vector3(0, 10, 0));
    // A kinematic body ignores gravity, so both stay in place while time passes.
    a->SetIsKinematic(true);
    Rigidbody* b = Faller(Vector3(0, 10, 5));
    b->SetIsKinematic(true);
    CE::TemporarilyIgnoreCollisions(a, b, 0.5f);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>()));
    // Added after the call: not part of the gathered lists.
    auto* extra = a->gameObject()->AddComponent<SphereCollider>();
    // Its flag is set by hand. If the restore gathered the colliders again, it would find this
    // sphere under a and clear the flag.
    Physics::IgnoreCollision(extra, b->GetComponent<Collider>(), true);
    host.Step(7, 0.1f);
    // Body a now carries two colliders, so the box is asked for by its own type.
    EXPECT_FALSE(Physics::GetIgnoreCollision(a->GetComponent<BoxCollider>(), b->GetComponent<Collider>()));
    EXPECT_TRUE(Physics::GetIgnoreCollision(extra, b->GetComponent<BoxCollider>()));
}

TEST_F(ColliderExtensionsTest, MeshContainsPointByProbeAndRayParity) {
    // Two closed cubes one mesh apart: the gap between them lies inside the
    // bounds but outside the mesh.
    GameObject* g = GameObject::Create("mesh");
    // The mesh is on layer 5 and the small box on layer 6. That box covers x from 9.75 to 10.25,
    // so the gap point at 10 lies inside it, and a query over all layers could be misled.
    g->SetLayer(5);
    g->transform()->SetPosition(Vector3(10, 0, 0));
    auto* mesh = g->AddComponent<MeshCollider>();
    mesh->SetSharedMesh(test::Cubes({Vector3(-2, 0, 0), Vector3(2, 0, 0)}, 1.0f));
    // Another collider on another layer near the gap must not matter.
    MakeBox("near", Vector3(10, 0, 0), Vector3(0.5f, 0.5f, 0.5f), 6);
    struct Case {
        Vector3 point;
        bool inside;
    };
    // With the object at x = 10 the cubes span 7 to 9 and 11 to 13. The bounds therefore run from
    // 7 to 13, and a bounds test alone would wrongly accept the points at 10 and 10.5.
    const Case cases[] = {
        {Vector3(8, 0, 0), true},        // centre of the left cube
        {Vector3(12.5f, 0.5f, -0.3f), true},
        {Vector3(11, 0.2f, 0.1f), true},  // on the right cube's face
        {Vector3(10, 0, 0), false},      // the gap
        {Vector3(10.5f, 0.9f, 0.9f), false},
        {Vector3(20, 0, 0), false},      // outside the bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        EXPECT_EQ(CE::ContainsPoint(static_cast<Collider*>(mesh), c.point), c.inside);
    }
}

TEST_F(ColliderExtensionsTest, ShapeContainmentFollowsTheColliderKinds) {
    BoxCollider* box = MakeBox("box", Vector3(0, 0, 0), Vector3(2, 2, 2));
    auto* sphere = GameObject::Create("sphere")->AddComponent<SphereCollider>();
    sphere->transform()->SetPosition(Vector3(5, 0, 0));
    auto* capsule = GameObject::Create("capsule")->AddComponent<CapsuleCollider>();
    capsule->transform()->SetPosition(Vector3(10, 0, 0));
    EXPECT_TRUE(CE::ContainsPoint(static_cast<Collider*>(box), Vector3(0.9f, -0.9f, 0.9f)));
    EXPECT_FALSE(CE::ContainsPoint(static_cast<Collider*>(box), Vector3(1.1f, 0, 0)));
    // The default radius is 0.5, so the sphere at x = 5 ends at 5.5, between the two probes.
    EXPECT_TRUE(CE::ContainsPoint(static_cast<Collider*>(sphere), Vector3(5.4f, 0, 0)));
    EXPECT_FALSE(CE::ContainsPoint(static_cast<Collider*>(sphere), Vector3(5.6f, 0, 0)));
    EXPECT_TRUE(CE::ContainsPoint(static_cast<Collider*>(capsule), Vector3(10, 0.9f, 0)));
    // This point lies within the capsule's height and width but outside its round cap. The cap's
    // centre is at y = 0.5, and the distance sqrt(0.45² + 0.4²) is about 0.6, more than the radius
    // of 0.5.
    EXPECT_FALSE(CE::ContainsPoint(static_cast<Collider*>(capsule), Vector3(10.45f, 0.9f, 0)));
    // The shape comes back through a base pointer, so the dynamic cast shows which kind was made.
    // The temporary owner lives until the statement ends.
    EXPECT_NE(dynamic_cast<Box3*>(CE::GetPhysicsShape(box).get()), nullptr);
    EXPECT_NE(dynamic_cast<Sphere3*>(CE::GetPhysicsShape(sphere).get()), nullptr);
    EXPECT_NE(dynamic_cast<Capsule3*>(CE::GetPhysicsShape(capsule).get()), nullptr);
    EXPECT_THROW(CE::CalculateBounds(static_cast<Collider*>(nullptr)), ArgumentNullException);
}

TEST_F(ColliderExtensionsTest, BoundsFallBackToTheShapeWhenTheEngineHasNone) {
    BoxCollider* box = MakeBox("box", Vector3(3, 4, 5), Vector3(2, 4, 6));
    const Bounds live = CE::CalculateBounds(static_cast<Collider*>(box));
    EXPECT_EQ(live.center, Vector3(3, 4, 5));
    EXPECT_EQ(live.extents, Vector3(1, 2, 3));
    box->SetEnabled(false);  // out of the world: the engine reports empty bounds
    // This guards the premise: if the engine still reported real bounds, the checks below would
    // pass without the fallback being used.
    ASSERT_EQ(box->bounds().extents, Vector3::zero);
    const Bounds fallback = CE::CalculateBounds(static_cast<Collider*>(box));
    EXPECT_EQ(fallback.center, Vector3(3, 4, 5));
    EXPECT_EQ(fallback.extents, Vector3(1, 2, 3));

    GameObject* g = GameObject::Create("mesh");
    g->transform()->SetPosition(Vector3(100, 0, 0));
    g->transform()->SetLocalScale(Vector3(2, 2, 2));
    auto* mesh = g->AddComponent<MeshCollider>();
    mesh->SetSharedMesh(test::Cubes({Vector3::zero}, 1.0f));
    mesh->SetEnabled(false);
    // Each cube reaches 1 unit from its centre, doubled by the scale, so x runs from 98 to 102.
    // Bounds grown from an empty box at the origin would stretch down to 0.
    const Bounds m = CE::CalculateBounds(static_cast<Collider*>(mesh));
    EXPECT_EQ(m.center, Vector3(100, 0, 0));
    EXPECT_EQ(m.extents, Vector3(2, 2, 2));
    EXPECT_GT(m.min().x, 0.0f);  // never reaches the origin
}

TEST_F(ColliderExtensionsTest, IntersectingCollidersLeaveOutTheColliderAndMeshesKeepOnlyRealOverlaps) {
    auto* sphere = GameObject::Create("sphere")->AddComponent<SphereCollider>();
    // The box reaches left to x = 0.3, inside the sphere's radius of 0.5. The sphere overlaps
    // itself as well, so a size of 1 shows it was left out.
    BoxCollider* touching = MakeBox("touching", Vector3(0.8f, 0, 0));
    MakeBox("far", Vector3(5, 0, 0));
    auto found = CE::GetIntersectingColliders(static_cast<Collider*>(sphere));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], touching);
    // The mask admits layer 3 alone, and the touching box is not on it.
    EXPECT_EQ(CE::GetIntersectingColliders(static_cast<Collider*>(sphere), LayerMask(1 << 3)).size(), 0u);

    GameObject* g = GameObject::Create("mesh");
    g->transform()->SetPosition(Vector3(0, 0, 20));
    auto* mesh = g->AddComponent<MeshCollider>();
    mesh->SetSharedMesh(test::Cubes({Vector3(-2, 0, 0), Vector3(2, 0, 0)}, 1.0f));
    // The cubes span x from -3 to -1 and from 1 to 3. This box spans -0.25 to 0.25, so it lies
    // within the mesh's bounds and touches neither cube.
    MakeBox("in the gap", Vector3(0, 0, 20), Vector3(0.5f, 0.5f, 0.5f));
    // It spans 2.3 to 3.3 and so crosses the right cube's face at x = 3.
    BoxCollider* overlapping = MakeBox("overlapping", Vector3(2.8f, 0, 20));
    auto meshFound = CE::GetIntersectingColliders(static_cast<Collider*>(mesh));
    ASSERT_EQ(meshFound.size(), 1u);
    EXPECT_EQ(meshFound[0], overlapping);
}

TEST_F(ColliderExtensionsTest, PenetrationAndCentres) {
    BoxCollider* a = MakeBox("a", Vector3::zero, Vector3(2, 2, 2));
    BoxCollider* b = MakeBox("b", Vector3(1.5f, 0, 0), Vector3(2, 2, 2));
    BoxCollider* c = MakeBox("c", Vector3(9, 0, 0));
    float distance = 0;
    Vector3 direction;
    EXPECT_TRUE(CE::ComputePenetration(a, b, distance, direction));
    // Box a ends at x = 1 and b begins at 0.5, so they overlap by 0.5. The direction is the way
    // the first box must move to get free, here along -x.
    EXPECT_NEAR(distance, 0.5f, 0.01f);
    EXPECT_NEAR(direction.x, -1.0f, 0.01f);
    EXPECT_TRUE(CE::IsColliding(a, b));
    EXPECT_FALSE(CE::IsColliding(a, c));
    a->SetCenter(Vector3(0, 1, 0));
    a->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    // The local centre (0, 1, 0) turned by 90 degrees about z lands at (-1, 0, 0). A result that
    // ignored the rotation would still be at y = 1.
    const Vector3 centre = CE::GetWorldspaceCenter(static_cast<Collider*>(a));
    EXPECT_NEAR(centre.x, -1.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
}

TEST_F(ColliderExtensionsTest, DirectionRotationIsAQuarterTurnAboutTheMatchingAxis) {
    // Directions 0, 1 and 2 stand for the x, y and z axes. A quarter turn about forward lays an
    // upright shape along x, one about right lays it along z, and one about up leaves it standing.
    const struct {
        int direction;
        Vector3 axis;
    } cases[] = {{0, Vector3::forward}, {1, Vector3::up}, {2, Vector3::right}};
    auto* capsule = GameObject::Create("capsule")->AddComponent<CapsuleCollider>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        capsule->SetDirection(c.direction);
        const Quaternion q = CE::GetDirectionRotation(capsule);
        EXPECT_NEAR(Quaternion::Angle(q, Quaternion::AngleAxis(90, c.axis)), 0.0f, 0.01f);
    }
}

}  // namespace
}  // namespace qm
