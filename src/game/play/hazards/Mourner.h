#pragma once
// A mourner of the level, as the level run calls it on a failure. The hazards
// issue implements it.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class Mourner : public MonoBehaviour {
    QM_OBJECT(Mourner, MonoBehaviour)
public:
    virtual void GetShocked() = 0;
};

}  // namespace qm
