/*
 * Checks the collection helpers on live scene objects: sorting and picking by distance, treating
 * destroyed objects as absent, and joining names into text. The fixture creates named objects at
 * given positions and records them, so that teardown can destroy those a test left alive. Tests
 * pass transforms as raw pointers or as Ref handles. One-letter names let a whole ordering be
 * compared as a short string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/collections/CollectionExtensions.h"

namespace qm {
namespace {

namespace CE = CollectionExtensions;

class SceneCollections : public ::testing::Test {
protected:
    // The object is recorded for teardown, so a test may drop the returned transform without
    // cleaning up.
    Transform* Make(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        _made.push_back(go);
        return go->transform();
    }
    void TearDown() override {
        for (GameObject* go : _made)
            if (go->IsAlive()) Object::DestroyImmediate(go);
    }
    std::vector<GameObject*> _made;
};

std::string Names(const std::vector<Transform*>& list) {
    std::string out;
    for (Transform* t : list) out += t->gameObject()->name();
    return out;
}

TEST_F(SceneCollections, SortByDistanceBothWays) {
    Transform* a = Make("a", {3, 0, 0});
    Transform* b = Make("b", {0, 1, 0});
    Transform* c = Make("c", {0, 0, -2});
    std::vector<Transform*> list{a, b, c};
    // The distances are a 3, b 1 and c 2, so ascending order is b, c, a.
    CE::SortByDistance(list, Vector3::zero);
    EXPECT_EQ(Names(list), "bca");
    CE::SortByDistance(list, Vector3::zero, false);
    EXPECT_EQ(Names(list), "acb");
    // Measured from c itself, c is 0 away, b about 2.24 and a about 3.61.
    CE::SortByDistance(list, Vector3(0, 0, -2));
    EXPECT_EQ(Names(list), "cba");

    const CE::SortByDistanceComparer comparer(Vector3::zero, true);
    EXPECT_EQ(comparer.Compare(a, b), 1);
    EXPECT_EQ(comparer.Compare(b, b), 0);
    // Descending order flips the sign: a at 3 now sorts before b at 1.
    EXPECT_EQ(CE::SortByDistanceComparer(Vector3::zero, false).Compare(a, b), -1);
    EXPECT_THROW(comparer.Compare(a, static_cast<Transform*>(nullptr)), MissingReferenceException);
}

TEST_F(SceneCollections, NearestAndFurthestComponents) {
    Transform* a = Make("a", {2, 0, 0});
    Transform* b = Make("b", {-2, 0, 0});
    Transform* c = Make("c", {5, 0, 0});
    Transform* d = Make("d", {1, 0, 0});
    const std::vector<Transform*> list{a, b, c, d};
    EXPECT_EQ(CE::GetNearest(std::vector<Transform*>{}, Vector3::zero), nullptr);
    EXPECT_EQ(CE::GetNearest(std::vector<Transform*>{a, b}, Vector3::zero), a);  // first of equals
    EXPECT_EQ(CE::GetNearest(list, Vector3::zero), d);
    EXPECT_EQ(CE::GetFurthest(list, Vector3::zero), c);

    std::vector<std::string> asked;
    const auto notD = [&](Transform* t) {
        asked.push_back(t->gameObject()->name());
        return t != d;
    };
    // The predicate runs only for an element nearer than the best so far. a at 2 is accepted, then
    // d at 1 is asked and refused, which leaves a.
    EXPECT_EQ(CE::GetNearestWhen(list, Vector3::zero, notD), a);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "d"}));  // b ties a, c is further: not asked
    // With c at 5 refused, a and b tie at 2 and the first one wins.
    EXPECT_EQ(CE::GetFurthestWhen(list, Vector3::zero, [&](Transform* t) { return t != c; }), a);

    // Destroyed or absent components are skipped.
    Object::DestroyImmediate(d->gameObject());
    EXPECT_EQ(CE::GetNearest(std::vector<Ref<Transform>>{Ref<Transform>(), b, Ref<Transform>(c)}, Vector3::zero).Get(), b);
}

TEST_F(SceneCollections, DestroyedObjectsAreAbsent) {
    Transform* a = Make("a", {});
    Transform* b = Make("b", {});
    std::vector<Ref<Transform>> refs{a, b, a};
    std::vector<Transform*> raw{a, b};
    Object::DestroyImmediate(b->gameObject());
    // b still has an entry in refs, but a destroyed object matches nothing, and an empty handle
    // does not match that dead entry either.
    EXPECT_FALSE(CE::Contains(refs, Ref<Transform>(b)));
    EXPECT_EQ(CE::IndexOf(refs, Ref<Transform>(a)), 0);
    EXPECT_EQ(CE::IndexOf(refs, Ref<Transform>()), -1);
    EXPECT_TRUE(CE::RemoveNullElements(refs));
    EXPECT_EQ(refs.size(), 2u);
    EXPECT_TRUE(CE::RemoveNullElements(raw));
    EXPECT_EQ(raw, (std::vector<Transform*>{a}));
    // Removing the dead entry left a twice, which collapses to one.
    EXPECT_EQ(CE::RemoveDuplicates(refs).size(), 1u);
}

TEST_F(SceneCollections, NameListings) {
    Transform* a = Make("Alpha", {});
    Transform* b = Make("Beta", {});
    const std::vector<GameObject*> objects{a->gameObject(), b->gameObject()};
    EXPECT_EQ(CE::GetElementNamesAsString(objects), "Alpha, Beta");
    EXPECT_EQ(CE::GetElementNamesAsString(objects, false), "Alpha\nBeta");
    EXPECT_EQ(CE::GetElementNamesAsString(std::vector<GameObject*>{}), "NO ELEMENTS");
    EXPECT_THROW(CE::GetElementNamesAsString(std::vector<GameObject*>{nullptr}), MissingReferenceException);
    // A null handle adds empty text here instead of throwing, so the result ends with the
    // separator.
    EXPECT_EQ(CE::GetElementsAsString(std::vector<Ref<GameObject>>{a->gameObject(), nullptr}, "|"),
              a->gameObject()->ToString() + "|");
}

}  // namespace
}  // namespace qm
