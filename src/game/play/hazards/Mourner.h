#pragma once
// A mourner of the level, as the level run calls it on a failure. The hazards
// issue implements it.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class Mourner : public ScriptBehaviour {
    QM_OBJECT(Mourner, ScriptBehaviour)
public:
    virtual void GetShocked() = 0;
};

}  // namespace qm
