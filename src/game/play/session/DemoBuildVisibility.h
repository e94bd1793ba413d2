#pragma once
// Shows its object only in the build kind it is meant for (demo or full).
#include "engine/core/MonoBehaviour.h"

namespace qm {

class DemoBuildVisibility final : public MonoBehaviour {
    QM_OBJECT(DemoBuildVisibility, MonoBehaviour)
protected:
    void Start() override;

private:
    bool _shouldShowInDemoBuild = false;
};

}  // namespace qm
