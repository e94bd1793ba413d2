#pragma once
// Detaches its object from its parent when it starts, keeping its world placement.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class DeparentOnStart final : public ScriptBehaviour {
    QM_OBJECT(DeparentOnStart, ScriptBehaviour)
protected:
    void Start() override;
};

}  // namespace qm
