#pragma once
// What the coffin and the team camera ask of a pallbearer beyond the calls
// of Pallbearer. The rig's pallbearer implements it; a pallbearer without it
// answers as standing still, unstrong, out of any boat, with its hands at its
// hips.
#include "engine/math/Vector3.h"

namespace qm {

class Pallbearer;

class CoffinCarrier {
public:
    virtual ~CoffinCarrier() = default;
    // Where the hand body holding the coffin is.
    virtual Vector3 HandBodyPosition() const = 0;
    virtual void OnCorpseReturnedToCoffin() = 0;
    // 0 standing still, 1 at full speed with the largest boost.
    virtual float GetNormalizedSpeedIncludingBoost() const = 0;
    virtual bool IsSwolebearer() const = 0;
    virtual bool IsInBoat() const = 0;

    static CoffinCarrier* Of(Pallbearer* pallbearer);
    static Vector3 HandBodyPositionOf(Pallbearer* pallbearer);
    static float NormalizedSpeedOf(Pallbearer* pallbearer);
};

}  // namespace qm
