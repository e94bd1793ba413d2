#pragma once
// The Play operations of every bank kind. Each gives the started instance,
// or an empty handle when the bank is missing, cooling down or has nothing
// to play. The two-dimensional forms play without a position; the others at
// a position or following a transform.
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "sound/manager/CompositeSoundBanks.h"
#include "sound/manager/CompositeSoundInstances.h"
#include "sound/manager/EffectSoundInstance.h"

namespace qm {

class EffectSoundBankExtenstions {
public:
    static SoundHandle<EffectSoundInstance> Play(EffectSoundBank* soundBank);
    static SoundHandle<EffectSoundInstance> Play(EffectSoundBank* soundBank, const Vector3& position);
    static SoundHandle<EffectSoundInstance> Play(EffectSoundBank* soundBank, Transform* followTransform);
};

class ImpactSoundBankExtenstions {
public:
    // This form refuses a second play at the same unscaled time even with a
    // cool-down of 0 (one impact sound of a bank per frame).
    static SoundHandle<EffectSoundInstance> Play(ImpactSoundBank* soundBank, float velocity);
    static SoundHandle<EffectSoundInstance> Play(ImpactSoundBank* soundBank, const Vector3& position, float velocity);
    static SoundHandle<EffectSoundInstance> Play(ImpactSoundBank* soundBank, Transform* followTransform,
                                                 float velocity);
};

class AmbienceSoundBankExtenstions {
public:
    static SoundHandle<AmbienceSoundInstance> Play(AmbienceSoundBank* soundBank);
    static SoundHandle<AmbienceSoundInstance> Play(AmbienceSoundBank* soundBank, const Vector3& position);
    static SoundHandle<AmbienceSoundInstance> Play(AmbienceSoundBank* soundBank, Transform* followTransform);
};

class BlendSoundBankExtenstions {
public:
    static SoundHandle<BlendSoundInstance> Play(BlendSoundBank* soundBank);
    static SoundHandle<BlendSoundInstance> Play(BlendSoundBank* soundBank, const Vector3& position);
    static SoundHandle<BlendSoundInstance> Play(BlendSoundBank* soundBank, Transform* followTransform);
};

class SequenceSoundBankExtenstions {
public:
    static SoundHandle<SequenceSoundInstance> Play(SequenceSoundBank* soundBank);
    static SoundHandle<SequenceSoundInstance> Play(SequenceSoundBank* soundBank, const Vector3& position);
    static SoundHandle<SequenceSoundInstance> Play(SequenceSoundBank* soundBank, Transform* followTransform);
};

// Any bank: the first kind that plays it (effect, impact at velocity 0,
// blend, ambience, sequence).
class SoundBankExtenstions {
public:
    static SoundHandle<SoundInstance> Play(SoundBank* soundBank);
    static SoundHandle<SoundInstance> Play(SoundBank* soundBank, const Vector3& position);
    static SoundHandle<SoundInstance> Play(SoundBank* soundBank, Transform* followTransform);
};

}  // namespace qm
