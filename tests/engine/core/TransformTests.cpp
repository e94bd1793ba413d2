/*
 * Checks that world values, the parent and child structure and the change flags of transforms stay
 * right through edits. The tests build small trees, edit them and compare what is read back with
 * values worked out by hand or, in the last test, recomputed from the local values. The order of
 * edits and reads matters: a read can refresh a cached value, so some tests leave parts of the
 * tree unread on purpose to keep them stale.
 */
#include "CoreTestSupport.h"

namespace qm::core_test {

using TransformTest = CoreTest;

// Compares by component with an absolute tolerance, since rotations leave small rounding errors.
// The label tells apart the many checks of one test.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST_F(TransformTest, WorldValuesFollowTheHierarchyAndItsChanges) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* arm = GameObject::Create("Arm")->transform();
    Transform* hand = GameObject::Create("Hand")->transform();
    arm->SetParent(root);
    hand->SetParent(arm);
    root->SetPosition({10, 0, 0});
    root->SetRotation(Quaternion::Euler(0, 90, 0));  // +z forward turns to +x
    root->SetLocalScale({2, 2, 2});
    arm->SetLocalPosition({0, 0, 1});
    hand->SetLocalPosition({0, 1, 0});

    // The arm's local (0,0,1) is doubled by the root's scale, turned to (2,0,0) and moved by 10,
    // which gives (12,0,0). The hand's (0,1,0) becomes (0,2,0), which the turn about y leaves
    // alone, and is added to that.
    ExpectNear(arm->position(), {12, 0, 0}, "arm");
    ExpectNear(hand->position(), {12, 2, 0}, "hand");
    ExpectNear(hand->lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(hand->forward(), {1, 0, 0}, "forward");
    ExpectNear(root->TransformPoint({0, 0, 1}), {12, 0, 0}, "point");
    ExpectNear(root->InverseTransformPoint({12, 0, 0}), {0, 0, 1}, "inverse point");
    // A direction is only rotated, so its length stays 1. A vector is scaled as well and comes out
    // as 2.
    ExpectNear(root->TransformDirection({0, 0, 1}), {1, 0, 0}, "direction");
    ExpectNear(root->TransformVector({0, 0, 1}), {2, 0, 0}, "vector");
    ExpectNear(hand->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), {12, 2, 0}, "matrix");

    // A cached child value follows a later change of an ancestor.
    root->SetPosition({0, 0, 0});
    ExpectNear(hand->position(), {2, 2, 0}, "after ancestor moved");
    hand->SetPosition({5, 5, 5});
    ExpectNear(hand->position(), {5, 5, 5}, "world set");
    // The arm is now at (2,0,0), so the hand is (3,5,5) away. Undoing the turn gives (-5,5,3), and
    // halving for the scale gives (-2.5,2.5,1.5).
    ExpectNear(hand->localPosition(), {-2.5f, 2.5f, 1.5f}, "local from world");

    // Re-parenting keeps the world placement unless told otherwise.
    hand->SetParent(nullptr, true);
    ExpectNear(hand->position(), {5, 5, 5}, "kept");
    ExpectNear(hand->lossyScale(), {2, 2, 2}, "kept scale");
    // With false the local values stay. As a root, the hand had a local position equal to its
    // world one, (5,5,5), and that number now counts from the arm.
    hand->SetParent(arm, false);
    ExpectNear(hand->localPosition(), {5, 5, 5}, "local kept");
    // LookAt takes a world point, so the hand's own position is added to make the line of sight
    // run exactly along +x.
    hand->LookAt(Vector3(100, 0, 0) + hand->position());
    ExpectNear(hand->forward(), {1, 0, 0}, "look at");
}

TEST_F(TransformTest, HierarchyEditsCyclesSiblingsAndSearch) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    Transform* c = GameObject::Create("C")->transform();
    for (Transform* t : {a, b, c}) t->SetParent(root);
    Transform* deep = GameObject::Create("Deep")->transform();
    deep->SetParent(b);

    LogCapture log;
    // Deep lies under root, so this would close a cycle, and the next line would make root its own
    // parent. Each is refused with one error and leaves root without a parent.
    root->SetParent(deep);
    root->SetParent(root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 2u);

    EXPECT_EQ(a->GetSiblingIndex(), 0);
    // The order goes from A, B, C to B, C, A, and moving C to index 0 then gives C, B, A.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_THROW(root->GetChild(3), IndexOutOfRangeException);

    EXPECT_EQ(root->Find("B/Deep"), deep);
    // Transform's Find follows a path from its direct children and does not search deeper, whereas
    // GameObject::Find below finds the bare name Deep anywhere.
    EXPECT_EQ(root->Find("Deep"), nullptr);
    EXPECT_EQ(root->Find("B/Nope"), nullptr);
    EXPECT_TRUE(deep->IsChildOf(root));
    EXPECT_TRUE(deep->IsChildOf(deep));
    EXPECT_FALSE(root->IsChildOf(deep));
    EXPECT_EQ(deep->root(), root);
    EXPECT_EQ(GameObject::Find("Root/B/Deep"), deep->gameObject());
    EXPECT_EQ(GameObject::Find("/Root/B/Deep"), deep->gameObject()) << "a leading slash starts at a root";
    EXPECT_EQ(GameObject::Find("/B/Deep"), nullptr) << "B is not a root";
    EXPECT_EQ(GameObject::Find("Deep"), deep->gameObject());

    // Moving under an inactive parent disables; detaching re-enables.
    auto* rec = deep->gameObject()->AddComponent<Recorder>();
    // Set after the component was added, so only what follows is journalled under this label.
    rec->label = "deep";
    b->gameObject()->SetActive(false);
    b->DetachChildren();
    EXPECT_EQ(JournalOf("deep:"), (std::vector<std::string>{"deep:OnDisable", "deep:OnEnable"}));
    EXPECT_EQ(deep->parent(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().back(), deep->gameObject());

    // Moving under an object of another scene moves it to that scene.
    Scene other = SceneManager::CreateScene("Other");
    // Makes the new scene active first, so that There is created in it while deep is still in the
    // old one.
    SceneManager::SetActiveScene(other);
    Transform* there = GameObject::Create("There")->transform();
    deep->SetParent(there);
    EXPECT_TRUE(deep->gameObject()->scene() == other);
    Transform* tmpl = GameObject::CreateTemplate("T")->transform();
    tmpl->SetParent(there);
    EXPECT_EQ(tmpl->parent(), nullptr) << "templates stay out of scenes";
}

// A change flag cleared under an ancestor whose world values are still
// stale is raised again when the ancestor moves.
TEST_F(TransformTest, HasChangedReachesDescendantsOfAStaleAncestor) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* child = GameObject::Create("Child")->transform();
    Transform* grandchild = GameObject::Create("Grandchild")->transform();
    child->SetParent(root);
    grandchild->SetParent(child);
    root->SetPosition({1, 0, 0});  // nothing read: every cache stays stale
    for (Transform* x : {root, child, grandchild}) x->SetHasChanged(false);
    // A walk that stopped at the first transform already marked stale would miss the flags just
    // cleared below it. Reading a position before this line would refresh the caches and lose the
    // case.
    root->SetPosition({2, 0, 0});
    EXPECT_TRUE(root->hasChanged());
    EXPECT_TRUE(child->hasChanged());
    EXPECT_TRUE(grandchild->hasChanged());
    EXPECT_NEAR(grandchild->position().x, 2.0f, 1e-5f);
}

// Cached world values always match a fresh walk of the local values, however
// edits and reads interleave (each step reads only some transforms, leaving
// the rest of the tree stale).
TEST_F(TransformTest, CachedWorldValuesMatchAFreshWalkAfterAnyEdit) {
    std::vector<Transform*> t;
    for (const char* n : {"R", "A", "B", "C", "S"}) t.push_back(GameObject::Create(n)->transform());
    // Builds R > A > B > C, with S as a second child of A.
    t[1]->SetParent(t[0]);
    t[2]->SetParent(t[1]);
    t[3]->SetParent(t[2]);
    t[4]->SetParent(t[1]);
    // Uses local values only, so no cached world value can slip in. Each parent's matrix is
    // multiplied on the left, from the nearest ancestor up to the root.
    auto fresh = [](const Transform* x) {
        Matrix4x4 m = Matrix4x4::TRS(x->localPosition(), x->localRotation(), x->localScale());
        for (const Transform* p = x->parent(); p; p = p->parent())
            m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
        return m;
    };
    enum Op { LocalMove, WorldMove, Turn, Scale, Reparent, Detach };
    struct Step {
        int target;
        Op op;
        Vector3 v;
        int newParent;
        // Bit i stands for t[i]: 0b01000 reads only C and 0b10000 only S.
        int readsMask;  // the transforms read (and checked) after the step
    };
    // The order keeps the tree free of cycles. C moves under S in step 5 and B is detached in step
    // 8, so in step 10 B can go under C, giving R > A > S > C > B. The last step reads all five.
    const Step steps[] = {
        {0, LocalMove, {1, 2, 3}, 0, 0b01000}, {1, Turn, {0, 90, 0}, 0, 0b00100},   {0, Scale, {2, 1, 1}, 0, 0b10000},
        {2, WorldMove, {4, 0, 0}, 0, 0b00001}, {1, LocalMove, {0, 1, 0}, 0, 0b10000}, {3, Reparent, {}, 4, 0b01000},
        {4, Turn, {30, 0, 10}, 0, 0b00010},    {0, Turn, {0, 0, 45}, 0, 0b01000},     {2, Detach, {}, 0, 0b00100},
        {0, WorldMove, {-3, 0, 2}, 0, 0b00001}, {2, Reparent, {}, 3, 0b00001},       {1, Scale, {1, 3, 1}, 0, 0b00100},
        {0, LocalMove, {0, 0, 0}, 0, 0b11111},
    };
    int index = 0;
    for (const Step& st : steps) {
        Transform* x = t[static_cast<size_t>(st.target)];
        switch (st.op) {
            case LocalMove: x->SetLocalPosition(st.v); break;
            case WorldMove: x->SetPosition(st.v); break;
            case Turn: x->Rotate(st.v); break;
            case Scale: x->SetLocalScale(st.v); break;
            // The step number picks the kind of move: step 5 keeps the local values, step 10 the
            // world placement.
            case Reparent: x->SetParent(t[static_cast<size_t>(st.newParent)], index % 2 == 0); break;
            case Detach: x->SetParent(nullptr); break;
        }
        for (size_t i = 0; i < t.size(); ++i) {
            if (!(st.readsMask & (1 << i))) continue;
            Matrix4x4 want = fresh(t[i]);
            EXPECT_LT((t[i]->position() - want.MultiplyPoint3x4(Vector3::zero)).magnitude(), 1e-3f)
                << "step " << index << ": " << t[i]->name();
            // The position shows only the translation. The point (1,1,1) also brings in rotation
            // and scale, including the skew that an uneven scale above a turned child produces.
            EXPECT_LT((t[i]->TransformPoint(Vector3::one) - want.MultiplyPoint3x4(Vector3::one)).magnitude(), 1e-3f)
                << "step " << index << ": " << t[i]->name();
        }
        ++index;
    }
}

}  // namespace qm::core_test
