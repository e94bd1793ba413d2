/*
 * Groups a section's direct children into one container object per tag. Existing containers are
 * emptied into the section and destroyed first, then new ones are built, so running it again
 * regroups from scratch.
 */
#include "game/level/LevelSection.h"

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/extensions/EditorAnnotations.h"

namespace qm {

QM_REGISTER(LevelSection) {
    t.Name("LevelSection")
        .Method("OrganizeHierarchy", &LevelSection::OrganizeHierarchy, ContextMenuAttribute("Organize Hierarchy"));
}

void LevelSection::OrganizeHierarchy() {
    Transform* section = transform();
    // Containers are collected first, because reparenting while walking would change the child
    // list under the loop.
    std::vector<GameObject*> containers;
    for (int i = 0; i < section->childCount(); ++i) {
        Transform* child = section->GetChild(i);
        if (!child->gameObject()->CompareTag(CONTAINER_TAG)) continue;
        containers.push_back(child->gameObject());
    }
    for (GameObject* container : containers) {
        Transform* t = container->transform();
        // Counts down because each SetParent takes a child out of this list. The children must
        // leave before the container is destroyed below.
        for (int i = t->childCount() - 1; i >= 0; --i) t->GetChild(i)->SetParent(section);
    }
    for (GameObject* container : containers) DestroyImmediate(container);

    // Containers made here join the section's children after the ones walked.
    std::map<std::string, Transform*> byTag;
    for (int i = section->childCount() - 1; i >= 0; --i) {
        Transform* child = section->GetChild(i);
        const std::string& tag = child->gameObject()->tag();
        // A reference into the map: the first child of a tag finds null here, and the assignment
        // below stores the container for the rest.
        Transform*& container = byTag[tag];
        if (container == nullptr) {
            const std::string name = tag + " Container";
            // A section that is itself a template gets template containers; otherwise they are
            // created in its own scene.
            GameObject* made = gameObject()->IsTemplate() ? GameObject::CreateTemplate(name)
                                                          : GameObject::Create(name, gameObject()->scene());
            // This tag is how the next run recognises the object as a container to dissolve.
            made->SetTag(CONTAINER_TAG);
            made->transform()->SetParent(section, false);
            container = made->transform();
        }
        child->SetParent(container);
    }
}

}  // namespace qm
