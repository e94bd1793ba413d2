#pragma once
// The 3D arithmetic of sources: distance rolloff, stereo pan from the
// listener's frame and the doppler shift.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm {

enum class AudioRolloffMode;

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

class AudioSpatial {
public:
    static constexpr float SPEED_OF_SOUND = 343.0f;

    // Linear: 1 at or below min, 0 at or beyond max, straight between.
    // Logarithmic: min / distance beyond min (inverse distance), held at its
    // value at max beyond max. Custom: the curve at distance / max (1 when
    // the curve is empty or max is 0).
    static float Rolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                         const AnimationCurve& custom);
    // Balance pan: -1 full left, 0 both at 1, 1 full right.
    static StereoGains Pan(float pan);
    // -1..1 from where the source sits in the listener's frame (+x right);
    // spread (degrees) narrows it towards the centre (180) and mirrors it (360).
    static float PanFromListener(const Vector3& listenerPosition, const Quaternion& listenerRotation,
                                 const Vector3& sourcePosition, float spread);
    // The frequency ratio for a source and listener moving with the given
    // velocities; level 0 gives 1. Speeds toward each other raise it.
    static float Doppler(const Vector3& sourcePosition, const Vector3& sourceVelocity, const Vector3& listenerPosition,
                         const Vector3& listenerVelocity, float level);
};

}  // namespace qm
