/*
 * Turns a corpse's remaining falls into a tick count for the animator, with ShowFor finding a
 * counter in the scene and passing the corpse on to Show.
 */
#include "game/play/corpse/FallCounter.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/corpse/Corpse.h"

namespace qm {

QM_REGISTER(FallCounter) { t.Name("FallCounter").Namespace("").PrivateField<&FallCounter::_animator>("_animator", SerializeField{}); }

void FallCounter::Awake() {
    if (!_animator) _animator = GetComponent<Animator>();
}

void FallCounter::Show(Corpse* corpse) {
    Animator* animator = _animator.Get();
    if (!animator || !corpse) return;
    // Set before the trigger so the animation starts with the new count; 5 falls remaining gives
    // -2, clamped to 0.
    animator->SetInteger("TickCount", std::clamp(MAX_TICKS - corpse->NumFallsRemaining(), 0, MAX_TICKS));
    animator->SetTrigger("Show");
}

void FallCounter::ShowFor(Corpse* corpse) {
    if (FallCounter* counter = FindAnyObjectByType<FallCounter>()) counter->Show(corpse);
}

}  // namespace qm
