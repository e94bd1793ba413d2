#pragma once
// Shows its object only in the build kind it is meant for (demo or full).
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class DemoBuildVisibility final : public ScriptBehaviour {
    QM_OBJECT(DemoBuildVisibility, ScriptBehaviour)
protected:
    void Start() override;

private:
    bool _shouldShowInDemoBuild = false;
};

}  // namespace qm
