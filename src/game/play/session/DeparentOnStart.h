#pragma once
// Detaches its object from its parent when it starts, keeping its world placement.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class DeparentOnStart final : public MonoBehaviour {
    QM_OBJECT(DeparentOnStart, MonoBehaviour)
protected:
    void Start() override;
};

}  // namespace qm
