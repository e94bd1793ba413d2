#pragma once
// Destroys its own object when it starts.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class DestroyOnStart final : public MonoBehaviour {
    QM_OBJECT(DestroyOnStart, MonoBehaviour)
protected:
    void Start() override;
};

}  // namespace qm
