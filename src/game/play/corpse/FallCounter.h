#pragma once
// The fall display on Easy: an animator showing as many ticks as falls used.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"

namespace qm {

class Animator;
class Corpse;

class FallCounter final : public ScriptBehaviour {
    QM_OBJECT(FallCounter, ScriptBehaviour)
public:
    static constexpr int MAX_TICKS = 3;

    // "TickCount" = 3 - falls remaining, within 0..3, then "Show".
    void Show(Corpse* corpse);
    // Shows the counter of the scene, when it has one.
    static void ShowFor(Corpse* corpse);

protected:
    void Awake() override;

private:
    Ref<Animator> _animator;
};

}  // namespace qm
