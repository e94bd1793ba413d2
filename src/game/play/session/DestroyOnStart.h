#pragma once
// Destroys its own object when it starts.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class DestroyOnStart final : public ScriptBehaviour {
    QM_OBJECT(DestroyOnStart, ScriptBehaviour)
protected:
    void Start() override;
};

}  // namespace qm
