/*
 * Covers a pool of reusable child objects, layer mask arithmetic and a set of small helpers for
 * paths, rigidbodies, collisions, the frame loop and text. The pool tests tell copies that exist
 * from elements that are shown, since most pool operations change the second number alone. The
 * mask tests keep returning to bit 31 and to layer numbers outside 0 to 31. Tests that read log
 * text install their capture before the logging call.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "framework/extensions/ChildPool.h"
#include "framework/extensions/ExtensionErrors.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/LayerMaskExtensions.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {
namespace {

using LME = LayerMaskExtensions;
using test::MakeObject;

// ---- child pool -------------------------------------------------------------------

class Item : public ScriptBehaviour {
    // Has no behaviour of its own; it is the element type the pool looks up in its copies.
    QM_LOCAL_OBJECT(Item, ScriptBehaviour, "PoolItem")
};

struct ChildPoolTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
    GameObject* parent = MakeObject("list");
    GameObject* prefab = nullptr;
    void SetUp() override {
        prefab = GameObject::CreateTemplate("row");
        // The element sits on a child of the template, so a copy's root and its element are
        // different objects. The pool has to search below the root to find the element.
        GameObject* inner = GameObject::CreateTemplate("inner");
        inner->transform()->SetParent(prefab->transform(), false);
        inner->AddComponent<Item>();
    }
    // Copies whose element (the Item below the copy's root) is shown.
    int ActiveChildren() const {
        int n = 0;
        // Passing true includes inactive objects, so hidden elements are visited and then filtered
        // by their own active flag.
        for (Item* item : parent->GetComponentsInChildren<Item>(true)) n += item->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(ChildPoolTest, GrowsOnlyAndShowsTheFirstElements) {
    // The third argument creates five copies up front. They exist as children but are hidden, so
    // the element count starts at 0.
    ChildPool<Item> pool(parent->transform(), prefab, 5);
    EXPECT_EQ(pool.PoolSize(), 5);
    EXPECT_EQ(pool.ElementCount(), 0);
    EXPECT_EQ(parent->transform()->childCount(), 5);
    EXPECT_EQ(ActiveChildren(), 0);
    pool.SetElementCount(3);
    // Shrinking hides copies and keeps them for reuse, which is why the pool size below is still
    // 5.
    pool.SetElementCount(1);
    EXPECT_EQ(pool.PoolSize(), 5);
    EXPECT_EQ(ActiveChildren(), 1);
    // Peek gives the last shown element; with one element shown that is index 0.
    EXPECT_EQ(pool.Peek(), pool[0]);
    pool.SetElementCount(7);
    EXPECT_EQ(pool.PoolSize(), 7);
    EXPECT_EQ(ActiveChildren(), 7);
    pool.Clear();
    EXPECT_EQ(pool.Peek(), nullptr);
    // Seven copies exist, so 7 is one past the last index.
    EXPECT_THROW(pool.GetElement(7), IndexOutOfRangeException);
}

TEST_F(ChildPoolTest, AddBatchSwitchesObjectsOnlyAtTheEnd) {
    ChildPool<Item> pool(parent->transform(), prefab);
    pool.SetElementCount(4);
    pool.BeginAdding();
    // A batch hands out elements again from the start of the pool, so this returns a copy that is
    // already shown. Switching waits for EndAdding, which avoids turning objects off and straight
    // on again.
    Item* first = pool.Add();
    Item* second = pool.Add();
    EXPECT_EQ(ActiveChildren(), 4);  // nothing switched yet
    try {
        pool.BeginAdding();
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(),
                     "ChildPool cannot enter add mode - Already in add mode! Ensure you always call EndAdding() after "
                     "BeginAdding()");
    }
    pool.EndAdding();
    // Two elements were added to a pool that showed four, so ending the batch hides the surplus
    // two.
    EXPECT_EQ(ActiveChildren(), 2);
    EXPECT_EQ(pool.ElementCount(), 2);
    EXPECT_NE(first, second);
    // The batch is already closed. BeginAdding and EndAdding must come in pairs, and a second call
    // to either one throws.
    EXPECT_THROW(pool.EndAdding(), InvalidOperationException);
    int walked = 0;
    // Iteration covers the shown elements and not the hidden copies behind them.
    for (Item* item : pool) {
        EXPECT_TRUE(item->gameObject()->activeInHierarchy());
        ++walked;
    }
    EXPECT_EQ(walked, 2);
}

TEST_F(ChildPoolTest, ReuseAddRemoveAndCopiesDestroyedFromOutside) {
    ChildPool<Item> pool(parent->transform(), prefab);
    Item* a = pool.Add();
    Item* b = pool.Add();
    Item* c = pool.Add();
    EXPECT_EQ(pool.PoolSize(), 3);
    EXPECT_TRUE(pool.Remove(a));
    EXPECT_EQ(pool.ElementCount(), 2);
    // The removed element is hidden and moved behind the shown ones: the order goes from a, b, c
    // to b, c, a. Indexing past the element count still works as long as a copy exists there, so
    // callers should not keep an index across Remove.
    EXPECT_EQ(pool[2], a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool[0], b);
    EXPECT_FALSE(pool.Remove(nullptr));
    // Add takes the copy just after the shown ones, which is the one that was removed.
    EXPECT_EQ(pool.Add(), a);  // reused, no new copy
    EXPECT_EQ(pool.PoolSize(), 3);
    // A shown copy destroyed from outside leaves the counts describing live copies.
    DestroyImmediate(c->transform()->parent()->gameObject());
    // The copy's root was destroyed, and its element with it. The order b, c, a closes up to b, a,
    // so both counts drop from 3 to 2 and the last element is still a.
    EXPECT_EQ(pool.PoolSize(), 2);
    EXPECT_EQ(pool.ElementCount(), 2);
    EXPECT_EQ(pool.Peek(), a);
    Item* fresh = pool.Add();
    EXPECT_NE(fresh, nullptr);
    // No hidden copy was left to reuse, so one had to be created.
    EXPECT_EQ(pool.PoolSize(), 3);
    EXPECT_EQ(pool.ElementCount(), 3);
}

TEST_F(ChildPoolTest, PrototypeFormUsesThePrototypesParentAndHidesIt) {
    GameObject* proto = MakeObject("proto", parent->transform());
    proto->AddComponent<Item>();
    ChildPool<Item> pool(proto, 2);
    EXPECT_FALSE(proto->activeSelf());
    // The prototype stays in the list as a hidden child beside its two copies. Code that counts
    // the parent's children has to allow for it.
    EXPECT_EQ(parent->transform()->childCount(), 3);
    // Here the element is on the copy's root, so its parent is the list itself.
    EXPECT_EQ(pool.Add()->transform()->parent(), parent->transform());
}

// ---- layer masks ------------------------------------------------------------------

TEST(LayerMaskExtensionsTest, BitTestsIncludeTheSignBit) {
    const LayerMask top(static_cast<int32_t>(0x80000000u));
    EXPECT_TRUE(LME::Contains(top, 31));
    // Layer numbers are taken modulo 32: -1 means layer 31, and 35 in the next line means layer 3.
    EXPECT_TRUE(LME::Contains(top, -1));
    EXPECT_TRUE(LME::Contains(LayerMask(1 << 3), 35));
    EXPECT_TRUE(LME::ContainsAny(top, LayerMask(static_cast<int32_t>(0x80000001u))));
    // An empty mask shares no bit with anything, even with the full mask.
    EXPECT_FALSE(LME::ContainsAny(LayerMask(0), LayerMask(-1)));
    // Asking for no layers at all is met by any mask.
    EXPECT_TRUE(LME::ContainsAll(LayerMask(5), LayerMask(0)));
    EXPECT_FALSE(LME::ContainsAll(LayerMask(0), LayerMask(1)));
    EXPECT_TRUE(LME::ContainsAll(LayerMask(-1), top));
    EXPECT_EQ(LME::WithAll(LayerMask(3)).value, -1);
    EXPECT_EQ(LME::WithNone(LayerMask(3)).value, 0);
    EXPECT_EQ(LME::Inverse(LayerMask(0)).value, -1);
    EXPECT_EQ(LME::Inverse(LayerMask(-1)).value, 0);
    // The entries 3, 3 and 35 all name bit 3, so duplicates and wrapped numbers leave a single
    // bit.
    EXPECT_EQ(LME::With(LayerMask(0), std::vector<int32_t>{3, 3, 35}).value, 1 << 3);
    EXPECT_EQ(LME::With(LayerMask(0), 31).value, static_cast<int32_t>(0x80000000u));
    // Clearing bits 0 and 31 of the full mask leaves bits 1 to 30.
    EXPECT_EQ(LME::WithOut(LayerMask(-1), std::vector<int32_t>{0, 31}).value, 0x7FFFFFFE);
    // The second argument is a layer number and not a mask: 6 holds layers 1 and 2, and removing
    // layer 1 leaves 4.
    EXPECT_EQ(LME::WithOut(LayerMask(6), 1).value, 4);
    // Layers the mask lacks stay out.
    EXPECT_EQ(LME::WithOut(LayerMask(6), 3).value, 6);
    EXPECT_EQ(LME::WithOut(LayerMask(6), std::vector<int32_t>{3, 1}).value, 4);
    EXPECT_EQ(LME::WithOut(LayerMask(6), std::vector<std::any>{std::any(int32_t{5})}).value, 6);
    enum class Layers : int32_t { Ground = 8, Water = 4 };
    // Enum values serve as layer numbers, not as bits, so Ground gives 1 << 8.
    EXPECT_EQ(LME::With(LayerMask(0), std::vector<Layers>{Layers::Ground, Layers::Water}).value, (1 << 8) | (1 << 4));
    // Layers come out in ascending order, with the sign bit reported as 31.
    EXPECT_EQ(LME::GetLayers(LayerMask((1 << 2) | (1 << 31))), (std::vector<int32_t>{2, 31}));
}

TEST(LayerMaskExtensionsTest, RenderingLayerMasksAreUnsigned) {
    using R = RenderingLayerMaskExtensions;
    EXPECT_EQ(R::WithAll(0u), 0xFFFFFFFFu);
    EXPECT_TRUE(R::Contains(0x80000000u, 31));
    EXPECT_EQ(R::With(0u, std::vector<int32_t>{0, 31}), 0x80000001u);
    // These masks are plain uint32_t values, so bit 31 needs no cast and the complement stays
    // positive.
    EXPECT_EQ(R::Inverse(0x80000001u), 0x7FFFFFFEu);
    EXPECT_EQ(R::LayersToString(5u), ", ");  // two unnamed layers
    // x is (60 - 10) / 100. The rectangle has no height, and y gives 0 instead of the result of a
    // division by zero.
    EXPECT_EQ(MiscExtensions::GetNormalizedPosition(Rect(10, 20, 100, 0), Vector2(60, 50)), Vector2(0.5f, 0));
}

TEST(LayerMaskExtensionsTest, BoxedLayersAreIntegersOnly) {
    // 36 wraps to layer 4, which is already set, so the result is 1 << 4.
    EXPECT_EQ(LME::With(LayerMask(0), std::vector<std::any>{std::any(int32_t{4}), std::any(int32_t{36})}).value, 16);
    // A boxed float is refused even though 4.0 is a whole number. An empty box counts as null and
    // raises a different exception.
    EXPECT_THROW(LME::With(LayerMask(0), std::vector<std::any>{std::any(4.0f)}), InvalidCastException);
    EXPECT_THROW(LME::WithOut(LayerMask(0), std::vector<std::any>{std::any()}), ArgumentNullException);
}

TEST(LayerMaskExtensionsTest, NamesInAscendingOrder) {
    LayerMask::SetLayerName(1, "TransparentFX");
    LayerMask::SetLayerName(9, "Corpse");
    // The order follows the layer number, not the order in which the bits were combined.
    EXPECT_EQ(LME::LayersToString(LayerMask((1 << 9) | (1 << 1))), "TransparentFX, Corpse");
    EXPECT_EQ(LME::LayersToString(LayerMask(0)), "");
    // Unnamed layers keep their place with an empty name, so the full mask gives 32 entries.
    EXPECT_EQ(LME::GetLayerNames(LayerMask(-1)).size(), 32u);
    const std::string all = LME::LayersToString(LayerMask(-1));
    size_t separators = 0;
    // Counts separators instead of comparing text, so the result does not depend on which layers
    // are named: 32 entries need 31 separators. The search resumes two characters on, past the
    // separator just found.
    for (size_t p = all.find(", "); p != std::string::npos; p = all.find(", ", p + 2)) ++separators;
    EXPECT_EQ(separators, 31u);
}

// ---- miscellaneous ----------------------------------------------------------------

struct MiscTest : ::testing::Test {
    EngineTestHost host{test::Headless()};
};

TEST_F(MiscTest, PathsOfObjectsComponentsAndHits) {
    GameObject* body = MakeObject("Body");
    GameObject* arm = MakeObject("Arm", body->transform());
    GameObject* hand = MakeObject("Hand", arm->transform());
    const std::string scene = SceneManager::GetActiveScene().name();
    EXPECT_EQ(MiscExtensions::GetPath(hand), scene + "/Body/Arm/Hand");
    // The cast picks the overload for objects, since a bare nullptr would not say which pointer
    // type is meant.
    EXPECT_EQ(MiscExtensions::GetPath(static_cast<const GameObject*>(nullptr)), "NULL");
    auto* box = hand->AddComponent<BoxCollider>();
    EXPECT_EQ(MiscExtensions::GetPath(box), scene + "/Body/Arm/Hand");
    RaycastHit hit;
    hit.collider = box;
    EXPECT_EQ(MiscExtensions::GetPath(hit), scene + "/Body/Arm/Hand");
    DestroyImmediate(hand);
    // The hit still refers to the collider that went away with its object, and the path falls back
    // to the text used for null.
    EXPECT_EQ(MiscExtensions::GetPath(hit), "NULL");
}

TEST_F(MiscTest, ConstraintFlagsAndRootBody) {
    GameObject* grand = MakeObject("grand");
    grand->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* parent = MakeObject("parent", grand->transform());
    parent->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* child = MakeObject("child", parent->transform());
    Rigidbody* body = child->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    // The search goes past the parent's body up to the topmost one. A body with none above it is
    // its own root.
    EXPECT_EQ(MiscExtensions::GetRootBody(body), grand->GetComponent<Rigidbody>());
    EXPECT_EQ(MiscExtensions::GetRootBody(grand->GetComponent<Rigidbody>()), grand->GetComponent<Rigidbody>());
    MiscExtensions::SetConstraint(body, RigidbodyConstraints::FreezePositionY, true);
    EXPECT_FALSE(MiscExtensions::GetConstraint(body, RigidbodyConstraints::FreezePositionX));
    // FreezePosition combines the three axis flags and only Y is set, so a combined flag reports
    // true when one of its parts is present.
    EXPECT_TRUE(MiscExtensions::GetConstraint(body, RigidbodyConstraints::FreezePosition));
    MiscExtensions::SetConstraint(body, RigidbodyConstraints::FreezeRotation, true);
    // Clearing Y must leave the rotation flags alone, as the final comparison shows.
    MiscExtensions::SetConstraint(body, RigidbodyConstraints::FreezePositionY, false);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
}

TEST_F(MiscTest, SpringForceIsLimitedToMaxForce) {
    GameObject* g = MakeObject("ball");
    g->AddComponent<SphereCollider>();
    Rigidbody* body = g->AddComponent<Rigidbody>();
    // Without gravity the velocity comes from the helpers alone and y can be compared with 0.
    body->SetUseGravity(false);
    // Target 2 m away with spring 10: a force of 20, limited to 5 along +x.
    MiscExtensions::SpringPosition(body, Vector3(2, 0, 0), 10, 0, 5, ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-4f);  // impulse of 5 on 1 kg
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-6f);
    MiscExtensions::AddAlignmentForce(body, Vector3::up, Vector3::right, 1, ForceMode::Impulse, 1);
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-4f);  // a couple: no push
    // The turning axis is up x right = (0, 0, -1), hence the negative z.
    EXPECT_LT(body->angularVelocity().z, 0.0f);     // turns up towards right
}

TEST_F(MiscTest, ContactHelpersReadContactZero) {
    Collision c;
    // The contact list is still empty. Helpers that read the contact at index 0 need at least one
    // entry, so a contact is added before the calls below.
    EXPECT_THROW(MiscExtensions::GetContactPoint(c), IndexOutOfRangeException);
    BoxCollider* other = test::MakeBox("other", Vector3::zero, Vector3::one, 6);
    BoxCollider* self = test::MakeBox("self", Vector3(0, 1, 0));
    c.collider = other;
    c.relativeVelocity = Vector3(0, -2, 0);
    ContactPoint p;
    p.point = Vector3(0, 0.5f, 0);
    p.normal = Vector3::up;
    p.thisCollider = self;
    c.contacts.push_back(p);
    EXPECT_EQ(MiscExtensions::GetContactPoint(c), Vector3(0, 0.5f, 0));
    EXPECT_EQ(MiscExtensions::GetThisCollider(c), self);
    // The layer tested is that of the collider that was hit, on layer 6, and not that of this
    // object's own collider.
    EXPECT_TRUE(MiscExtensions::ColliderOnLayer(c, LayerMask(1 << 6)));
    EXPECT_FALSE(MiscExtensions::ColliderOnLayer(c, LayerMask(1 << 5)));
    LogCapture log;
    MiscExtensions::LogDetails(c, "landing");
    const std::string scene = SceneManager::GetActiveScene().name();
    ASSERT_EQ(log.Entries().size(), 1u);
    // The names come first, then the caller's note, the two paths and the figures with three
    // decimals. The 2.000 after the velocity is its length.
    EXPECT_EQ(log.Entries()[0].message, "other x self\nlanding\n\n" + scene + "/other\n" + scene +
                                            "/self\n\nVelocity: (0.000, -2.000, 0.000) (2.000)\nPosition: (0.000, "
                                            "0.500, 0.000)\nNormal: (0.000, 1.000, 0.000)");
    EXPECT_EQ(log.Entries()[0].context, other);
}

TEST(MiscExtensionsTest, SubsystemTreeTextAndRemoval) {
    const Type& a = TypeOf<GameObject>();
    const Type& b = TypeOf<Transform>();
    FrameLoopSystem root;
    // Two top-level entries, the first with two children of its own. The entry types are arbitrary
    // and merely supply names.
    root.subSystemList = {{&a, {{&b, {}}, {&b, {}}}}, {&b, {}}};
    LogCapture log;
    MiscExtensions::LogSubsystems(root);
    ASSERT_EQ(log.Entries().size(), 1u);
    // Numbering restarts at 0 on each level, and a nested level is indented by one tab. The root
    // itself gets no line.
    EXPECT_EQ(log.Entries()[0].message, "0: GameObject\n\t0: " + b.Name() + "\n\t1: " + b.Name() + "\n1: " + b.Name());
    root.subSystemList.push_back({&a, {}});
    MiscExtensions::RemoveSubstem(root, 1);
    ASSERT_EQ(root.subSystemList.size(), 2u);
    // The list was a, b, a. Removing index 1 moves the last entry down into its place.
    EXPECT_EQ(root.subSystemList[1].type, &a);
    FrameLoopSystem empty;
    // With no entries even index 0 is out of range.
    EXPECT_THROW(MiscExtensions::RemoveSubstem(empty, 0), ArgumentOutOfRangeException);
}

TEST(MiscExtensionsTest, GuidTextAndTemporaryRandomState) {
    // Upper case, hyphens and braces are accepted, and the result is 32 lower-case digits. The two
    // rejected inputs below have too few digits and a character that is not hexadecimal.
    EXPECT_EQ(MiscExtensions::ToStringUnformatted("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
              "6f9619ff8b86d011b42d00c04fc964ff");
    EXPECT_EQ(MiscExtensions::ToStringUnformatted("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"),
              "6f9619ff8b86d011b42d00c04fc964ff");
    EXPECT_THROW(MiscExtensions::ToStringUnformatted("6f9619ff-8b86"), ArgumentException);
    EXPECT_THROW(MiscExtensions::ToStringUnformatted("zz9619ff8b86d011b42d00c04fc964ff"), ArgumentException);
    Random::InitState(5);
    const Random::State before = Random::state();
    // The temporary state applies from this call until Dispose, which puts the earlier state back.
    TemporaryRandomState scope = MiscExtensions::UseTemporarily(Random::State::FromSeed(99));
    const float first = Random::value();
    scope.Dispose();
    EXPECT_EQ(Random::state(), before);
    // Seeding directly with the same value has to repeat the first number, which shows that the
    // scope really drew from its own state.
    Random::state(Random::State::FromSeed(99));
    EXPECT_EQ(Random::value(), first);
}

TEST(MiscExtensionsTest, TextAndBytes) {
    EXPECT_TRUE(MiscExtensions::ContainsCaseInsensitive("Sound Manager", "MANAGER"));
    EXPECT_FALSE(MiscExtensions::ContainsCaseInsensitive("Sound", "sounds"));
    const std::vector<uint8_t> x{1, 2, 3}, y{1, 2, 3}, z{1, 2};
    EXPECT_TRUE(MiscExtensions::AreBytesTheSame(&x, &x));
    EXPECT_TRUE(MiscExtensions::AreBytesTheSame(&x, &y));
    // z is a prefix of x, so the lengths must be compared as well as the contents.
    EXPECT_FALSE(MiscExtensions::AreBytesTheSame(&x, &z));
}

}  // namespace
}  // namespace qm
