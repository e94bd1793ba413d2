#pragma once
// Gives the phone runtime its late-frame step, after every game component's:
// the step that captures the LAN world on the host or renders it on the joiner.
#include <functional>

#include "engine/core/ScriptBehaviour.h"

namespace qm {

class LanFramePump : public ScriptBehaviour {
    QM_OBJECT(LanFramePump, ScriptBehaviour)
public:
    static constexpr int32_t ORDER = 10000;
    // The runtime's late-frame step while its instance exists; empty otherwise.
    static inline std::function<void()> PumpLate;

    void LateUpdate() override {
        if (PumpLate) PumpLate();
    }
};

}  // namespace qm
