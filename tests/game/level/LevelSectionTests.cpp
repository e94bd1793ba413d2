/*
 * Checks that organizing a level section gathers its children into one container per tag without
 * moving them in the world, and that the command can be found through reflection. The first test
 * builds a small scene by hand, including a container that already holds an object, and compares
 * the resulting tree as text. It then runs the operation again on its own output, which must keep
 * the same objects while the order of the containers changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Type.h"
#include "framework/extensions/EditorAnnotations.h"
#include "game/level/LevelSection.h"

namespace qm {
namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

GameObject* Child(Transform* parent, const char* name, const char* tag, const Vector3& at) {
    GameObject* g = GameObject::Create(name);
    g->SetTag(tag);
    // Passing false keeps the local pose on parenting, and the position set next is local too, so
    // `at` is an offset from the parent. Grave at (1, 0, 0) in Old at (5, 5, 0) in a section at x
    // 100 therefore stands at (106, 5, 0).
    g->transform()->SetParent(parent, false);
    g->transform()->SetLocalPosition(at);
    return g;
}

// "name(child, child)" for each child, in order.
std::string Layout(Transform* t) {
    std::string s;
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        s += (i ? " " : "") + c->gameObject()->name();
        if (c->childCount() > 0) s += "(" + Layout(c) + ")";
    }
    return s;
}

TEST(LevelSectionTest, OrganizeSortsChildrenIntoOneContainerPerTag) {
    EngineTestHost host{Headless()};
    GameObject* g = GameObject::Create("Section");
    g->transform()->SetPosition({100, 0, 0});
    auto* section = g->AddComponent<LevelSection>();
    Transform* s = g->transform();
    GameObject* oldContainer = Child(s, "Old", LevelSection::CONTAINER_TAG, {5, 5, 0});
    Child(oldContainer->transform(), "Grave", "Grave", {1, 0, 0});
    Ref<GameObject> old(oldContainer);
    Child(s, "Tree A", "Tree", {-3, 0, 0});
    Child(s, "Rock", "Untagged", {2, 0, 0});
    Child(s, "Tree B", "Tree", {4, 0, 0});

    section->OrganizeHierarchy();
    // Walked from the last child back: each tag's container appears on its first sight.
    EXPECT_EQ(Layout(s), "Grave Container(Grave) Tree Container(Tree B Tree A) Untagged Container(Rock)");
    for (int i = 0; i < s->childCount(); ++i) {
        GameObject* container = s->GetChild(i)->gameObject();
        EXPECT_TRUE(container->CompareTag(LevelSection::CONTAINER_TAG));
        // With its container at the section's origin, Grave needs the local position (6, 5, 0) to
        // stay at (106, 5, 0) in the world.
        EXPECT_TRUE(container->transform()->localPosition() == Vector3::zero);
    }
    EXPECT_FALSE(old);  // destroyed at once
    // Moved objects keep their places in the world.
    EXPECT_TRUE(GameObject::Find("Grave")->transform()->position() == Vector3(106, 5, 0));
    EXPECT_TRUE(GameObject::Find("Tree A")->transform()->position() == Vector3(97, 0, 0));

    // Again: the containers are emptied and made anew, holding the same objects.
    section->OrganizeHierarchy();
    EXPECT_EQ(Layout(s), "Untagged Container(Rock) Tree Container(Tree B Tree A) Grave Container(Grave)");
    EXPECT_TRUE(GameObject::Find("Grave")->transform()->position() == Vector3(106, 5, 0));
}

TEST(LevelSectionTest, TheCommandIsOfferedInTheContextMenu) {
    const MethodInfo* method = TypeOf<LevelSection>().GetMethod("OrganizeHierarchy");
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(method, nullptr);
    const auto* menu = method->GetAttribute<ContextMenuAttribute>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemName, "Organize Hierarchy");
}

}  // namespace
}  // namespace qm
