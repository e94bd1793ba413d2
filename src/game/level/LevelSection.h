#pragma once
// A section of a level whose objects are sorted into one container per tag
// by an authoring command ("Organize Hierarchy"); nothing runs it in play.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class LevelSection : public ScriptBehaviour {
    QM_OBJECT(LevelSection, ScriptBehaviour)
public:
    static constexpr const char* CONTAINER_TAG = "ObjectContainer";

    // Empties the old containers into the section, then moves each child into
    // the container of its tag ("<tag> Container", made on first need).
    void OrganizeHierarchy();
};

}  // namespace qm
