/*
 * Runs the object helpers over a small fixed tree and over collider scenes, comparing results
 * mostly as strings of names or digits so that order is checked along with content. The tree has
 * one inactive grandchild, which separates the lookups that include inactive objects from those
 * that skip them. The bounds tests use their own fixture with an engine host and build their
 * colliders themselves. Log captures are created before the call whose message they check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/LayerMask.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/LayerMaskExtensions.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {
namespace {

using GOE = GameObjectExtensions;
using test::MakeObject;

std::string Names(const std::vector<GameObject*>& objects) {
    std::string out;
    for (GameObject* g : objects) out += (out.empty() ? "" : " ") + g->name();
    return out;
}

// root
//   A (layer 3)
//     A1 (layer 5, inactive)
//   B (layer 3)
struct Hierarchy : ::testing::Test {
    // Declared first because members are initialised in order: the host has to be running before
    // the objects below are created, and it is destroyed after the other members.
    EngineTestHost host{test::Headless()};
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("A", root->transform());
    GameObject* a1 = MakeObject("A1", a->transform());
    GameObject* b = MakeObject("B", root->transform());
    void SetUp() override {
        a->SetLayer(3);
        b->SetLayer(3);
        a1->SetLayer(5);
        a1->SetActive(false);
    }
};

TEST_F(Hierarchy, ChildObjectWalksAreDepthFirstInChildOrder) {
    EXPECT_EQ(Names(GOE::GetChildObjects(root)), "A A1 B");
    EXPECT_EQ(Names(GOE::GetChildObjects(root, true)), "root A A1 B");
    EXPECT_EQ(Names(GOE::GetChildObjectsOnLayer(root, 3)), "A B");
    // Layer 0 matches the root alone, and it shows up because the last argument includes the
    // starting object.
    EXPECT_EQ(Names(GOE::GetChildObjectsOnLayer(root, 0, true)), "root");
    // The mask selects layers 5 and 0. A1 is found although it is inactive, so these walks do not
    // filter by active state.
    EXPECT_EQ(Names(GOE::GetChildObjectsOnLayers(root, LayerMask((1 << 5) | 1), true)), "root A1");
    // Without the third argument the root itself counts, and it is on layer 0. With true the
    // search is limited to active objects below it, and none of those is on layer 0.
    EXPECT_TRUE(GOE::HasChildOnLayer(root, 0));
    EXPECT_FALSE(GOE::HasChildOnLayer(root, 0, true));
    EXPECT_TRUE(GOE::HasChildOnLayer(root, 3, true));
    EXPECT_FALSE(GOE::HasChildOnLayer(root, 5, true));  // only under an inactive object
}

TEST_F(Hierarchy, LayerChangesReachInactiveDescendants) {
    GOE::SetLayerRecursively(root, 7);
    for (GameObject* g : {root, a, a1, b}) EXPECT_EQ(g->layer(), 7) << g->name();
    GOE::SetLayerRecursively(root, 7);  // already there: nothing changes
    EXPECT_EQ(root->layer(), 7);

    a->SetLayer(3);
    a1->SetLayer(5);
    // Objects whose layer is in the mask change and the others keep theirs: A1 goes from 5 to 9, A
    // stays on 3 and the root on 7. The walk passes through A although A itself does not match.
    GOE::ChangeLayerRecursively(root, LayerMask(1 << 5), 9);
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a1->layer(), 9);
    EXPECT_EQ(root->layer(), 7);
}

TEST_F(Hierarchy, LayerMaskMembershipIncludesBit31) {
    a->SetLayer(31);
    // Layer 31 is the sign bit of the 32-bit mask, so the value is negative. The second mask has
    // the other 31 bits set and must not match.
    EXPECT_TRUE(GOE::IsInLayerMask(a, LayerMask(static_cast<int32_t>(0x80000000u))));
    EXPECT_FALSE(GOE::IsInLayerMask(a, LayerMask(0x7FFFFFFF)));
    LayerMask::SetLayerName(31, "Top");
    EXPECT_EQ(GOE::GetLayerName(a), "Top");
}

TEST_F(Hierarchy, ActivationHelpers) {
    GOE::SetChildrenActive(root, false);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(a1->activeSelf());  // not deeper
    GOE::SetActive(std::vector<GameObject*>{a, a1}, true);
    // Active in the hierarchy requires the object and its ancestors to be on, so A had to be
    // switched on together with A1.
    EXPECT_TRUE(a1->activeInHierarchy());
    std::vector<GameObject*> withNull{b, nullptr, root};
    EXPECT_THROW(GOE::SetActive(withNull, false), ArgumentNullException);
    EXPECT_FALSE(b->activeSelf());   // before the null: changed
    EXPECT_TRUE(root->activeSelf());  // after it: not reached
}

// Carries a number that tells which object it sits on, so a lookup result reads as a string of
// digits.
class Marker : public ScriptBehaviour {
    QM_LOCAL_OBJECT(Marker, ScriptBehaviour, "GoeMarker")
public:
    int id = 0;
};

TEST_F(Hierarchy, RestrictedComponentLookups) {
    a->AddComponent<Marker>()->id = 1;
    a1->AddComponent<Marker>()->id = 2;
    b->AddComponent<Marker>()->id = 3;
    // The root's own marker is 0, so a lookup meant to leave out the starting object would betray
    // itself with a 0 in the result.
    root->AddComponent<Marker>()->id = 0;
    auto ids = [](const std::vector<Marker*>& v) {
        std::string out;
        for (Marker* m : v) out += std::to_string(m->id);
        return out;
    };
    // A1's 2 is missing here because its object is inactive. The next call includes inactive
    // objects and gets it between 1 and 3.
    EXPECT_EQ(ids(GOE::GetComponentsInChildrenOnly<Marker>(root)), "13");
    EXPECT_EQ(ids(GOE::GetComponentsInChildrenOnly<Marker>(root, true)), "123");
    EXPECT_EQ(GOE::GetComponentInChildrenOnly<Marker>(root)->id, 1);
    EXPECT_EQ(GOE::GetComponentInImmediateChildren<Marker>(a), nullptr);  // A1 is inactive
    EXPECT_EQ(GOE::GetComponentInImmediateChildren<Marker>(a, true)->id, 2);
    a->GetComponent<Marker>()->SetEnabled(true);
    GameObject* grand = MakeObject("grand", b->transform());
    // The marker sits two levels below B, with none on the level between.
    MakeObject("great", grand->transform())->AddComponent<Marker>()->id = 9;
    EXPECT_EQ(GOE::GetComponentInImmediateChildren<Marker>(b), nullptr);  // grandchildren not searched
    EXPECT_EQ(GOE::GetComponentInParentOnly<Marker>(a1, true)->id, 1);
    EXPECT_EQ(GOE::GetComponentInParentOnly<Marker>(a)->id, 0);
    EXPECT_TRUE(GOE::GetComponentsInParentOnly<Marker>(root).empty());  // never its own
    // Nearest ancestor first: A gives 1, then the root gives 0.
    EXPECT_EQ(ids(GOE::GetComponentsInParentOnly<Marker>(a1, true)), "10");
    // The markers in walk order are 0, 1, 2, 3 and 9, and the predicate keeps the odd ones.
    EXPECT_EQ(ids(GOE::GetComponentsInChildrenWhere<Marker>(root, [](Marker* m) { return m->id % 2 == 1; }, true)), "139");
    // Despite the plural name this overload returns a single component, the first one that passes.
    // Both 3 and 9 qualify, and B's 3 is reached first.
    EXPECT_EQ(GOE::GetComponentsInChildren<Marker>(root, [](Marker* m) { return m->id > 2; })->id, 3);
    EXPECT_EQ(GOE::GetComponent<Marker>(root, [](Marker* m) { return m->id == 5; }), nullptr);
    EXPECT_TRUE(GOE::HasComponent<Marker>(b));
    // The argument may also be a component, in which case the object it belongs to is searched.
    EXPECT_TRUE(GOE::HasComponent<Transform>(root->GetComponent<Marker>()));
}

TEST_F(Hierarchy, GetOrAddComponentAddsOnceAndReplacesADestroyedOne) {
    Marker* first = GOE::GetOrAddComponent<Marker>(b);
    EXPECT_EQ(GOE::GetOrAddComponent<Marker>(b), first);
    EXPECT_EQ(b->GetComponents<Marker>().size(), 1u);
    Destroy(first);
    host.Step();
    // Once the first marker is destroyed and a frame has passed, the call must add a new one
    // instead of handing back the dead one. The count of 1 below shows that the old marker is no
    // longer listed.
    Marker* second = GOE::GetOrAddComponent<Marker>(b);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(b->GetComponents<Marker>().size(), 1u);
}

TEST_F(Hierarchy, TemplateAndSceneProbes) {
    GameObject* tmpl = GameObject::CreateTemplate("template");
    EXPECT_TRUE(GOE::IsPrefabAsset(tmpl));
    EXPECT_TRUE(GOE::IsPrefab(tmpl));
    EXPECT_FALSE(GOE::IsPrefabAsset(root));
    EXPECT_TRUE(GOE::SceneExists(root));
    EXPECT_FALSE(GOE::SceneExists(tmpl));
    LogCapture log;
    // Returns true for a plain scene object and logs an error as well, so callers cannot take the
    // result as proof of a prefab.
    EXPECT_TRUE(GOE::IsPrefabInstanceInScene(root));
    EXPECT_TRUE(log.Contains(LogType::Error, "There is no concept of a prefab instance in a build!"));
    EXPECT_FALSE(GOE::IsInPrefabStage(root));
    EXPECT_FALSE(GOE::IsSelectedInHierarchy(root, true, true));
}

struct Bounded : ::testing::Test {
    EngineTestHost host{test::Headless()};
};

TEST_F(Bounded, BoundsModesCountTheirPartsOnly) {
    GameObject* root = MakeObject("root");
    BoxCollider* solid = test::MakeBox("solid", Vector3(0, 0, 0), Vector3(2, 2, 2));
    solid->transform()->SetParent(root->transform());
    BoxCollider* trigger = test::MakeBox("trigger", Vector3(10, 0, 0), Vector3(2, 2, 2));
    trigger->SetIsTrigger(true);
    trigger->transform()->SetParent(root->transform());
    struct Case {
        int mode;
        Vector3 center, extents;
    };
    // Along x the solid box spans -1 to 1 and the trigger 9 to 11. Together they span -1 to 11,
    // which gives centre 5 and extent 6. There are no renderers, so the mode that adds them equals
    // colliders alone. The raw modes 7 and -1 yield zero bounds rather than an error.
    const Case cases[] = {
        {static_cast<int>(GetBoundsMode::CollidersOnly), Vector3(0, 0, 0), Vector3(1, 1, 1)},
        {static_cast<int>(GetBoundsMode::TriggersOnly), Vector3(10, 0, 0), Vector3(1, 1, 1)},
        {static_cast<int>(GetBoundsMode::CollidersAndTriggers), Vector3(5, 0, 0), Vector3(6, 1, 1)},
        {static_cast<int>(GetBoundsMode::CollidersAndRenderers), Vector3(0, 0, 0), Vector3(1, 1, 1)},
        {static_cast<int>(GetBoundsMode::RenderersOnly), Vector3::zero, Vector3::zero},
        {7, Vector3::zero, Vector3::zero},
        {-1, Vector3::zero, Vector3::zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Bounds b = GOE::GetBounds(root, static_cast<GetBoundsMode>(c.mode));
        EXPECT_EQ(b.center, c.center);
        EXPECT_EQ(b.extents, c.extents);
    }
    // A disabled collider and one whose own object is inactive do not count.
    trigger->SetEnabled(false);
    EXPECT_EQ(GOE::GetBounds(root, GetBoundsMode::TriggersOnly).extents, Vector3::zero);
    const BoundingSphere s = GOE::GetBoundingSphere(root, GetBoundsMode::CollidersOnly);
    // The sphere encloses the box's corners: extents of (1, 1, 1) give a radius of sqrt(3).
    EXPECT_NEAR(s.radius, std::sqrt(3.0f), 1e-5f);
}

TEST_F(Bounded, AColliderWithEmptyBoundsIsLoggedWithItsPathAndSkipped) {
    GameObject* root = MakeObject("Body");
    GameObject* arm = MakeObject("Arm", root->transform());
    auto* flat = arm->AddComponent<MeshCollider>();  // no triangles: empty bounds
    BoxCollider* good = test::MakeBox("good", Vector3(0, 5, 0));
    good->transform()->SetParent(root->transform());
    LogCapture log;
    const Bounds b = GOE::GetBounds(root, GetBoundsMode::CollidersOnly);
    // The centre stays exactly on the good box. Merging an empty box at the origin would pull it
    // down towards 0.
    EXPECT_EQ(b.center, Vector3(0, 5, 0));
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string expected =
        "Collider has invalid bounds: Arm\n" + SceneManager::GetActiveScene().name() + "/Body/Arm";
    EXPECT_EQ(log.Entries()[0].message, expected);
    // The context is the collider itself, not its object.
    EXPECT_EQ(log.Entries()[0].context, flat);
}

}  // namespace
}  // namespace qm
