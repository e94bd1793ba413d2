/*
 * Turns positions, velocities and source settings into gain, pan and frequency factors, keeping no
 * state between calls. AudioSystem::Push passes the result of PanFromListener through Pan to get
 * channel gains, scales those by Rolloff, and takes the pitch ratio from Doppler. A source at the
 * listener's position gets a centred pan and no shift.
 */
#include "engine/audio/AudioSpatial.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace qm {

float AudioSpatial::Rolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                            const AnimationCurve& custom) {
    if (!std::isfinite(distance)) return 0.0f;
    switch (mode) {
        case AudioRolloffMode::Linear:
            if (distance <= minDistance) return 1.0f;
            if (distance >= maxDistance) return 0.0f;
            // The returns above leave min < distance < max, so the divisor is positive even if max
            // was set below min. With min 1 and max 5, distance 2 gives 3 / 4 = 0.75.
            return (maxDistance - distance) / (maxDistance - minDistance);
        case AudioRolloffMode::Custom: {
            if (custom.length() == 0 || !(maxDistance > 0.0f)) return 1.0f;
            float g = custom.Evaluate(distance / maxDistance);
            return std::isfinite(g) ? std::max(g, 0.0f) : 0.0f;
        }
        case AudioRolloffMode::Logarithmic:
        default: {
            if (distance <= minDistance) return 1.0f;
            // A max below min counts as min, which holds the gain at 1. With min 1 and max 500,
            // distance 4 gives 0.25 and anything past 500 gives 0.002.
            float d = std::min(distance, std::max(maxDistance, minDistance));
            return d > 0.0f ? minDistance / d : 1.0f;
        }
    }
}

StereoGains AudioSpatial::Pan(float pan) {
    if (!std::isfinite(pan)) pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    return {pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f};
}

float AudioSpatial::PanFromListener(const Vector3& listenerPosition, const Quaternion& listenerRotation,
                                    const Vector3& sourcePosition, float spread) {
    Vector3 local = Quaternion::Inverse(listenerRotation) * (sourcePosition - listenerPosition);
    float len = local.magnitude();
    if (!(len > 1e-6f) || !std::isfinite(len)) return 0.0f;
    // Left-handed frame: +x is the listener's right, whatever the sign of z.
    float pan = std::clamp(local.x / len, -1.0f, 1.0f);
    // The cosine of half the spread: 0 degrees gives 1, 180 gives 0 and 360 gives -1.
    float narrow = static_cast<float>(std::cos(static_cast<double>(std::clamp(spread, 0.0f, 360.0f)) * M_PI / 360.0));
    return pan * narrow;
}

float AudioSpatial::Doppler(const Vector3& sourcePosition, const Vector3& sourceVelocity, const Vector3& listenerPosition,
                            const Vector3& listenerVelocity, float level) {
    if (!(level > 0.0f)) return 1.0f;
    Vector3 toListener = listenerPosition - sourcePosition;
    float len = toListener.magnitude();
    if (!(len > 1e-6f) || !std::isfinite(len)) return 1.0f;
    Vector3 dir = toListener / len;
    const float c = SPEED_OF_SOUND;
    // Speeds along the line, kept below the speed of sound.
    float vs = std::clamp(Vector3::Dot(sourceVelocity, dir) * level, -0.9f * c, 0.9f * c);
    float vl = std::clamp(Vector3::Dot(listenerVelocity, dir) * level, -0.9f * c, 0.9f * c);
    // dir points at the listener, so an approaching source has a positive vs and an approaching
    // listener a negative vl. A source closing at 34.3 gives 343 / 308.7, about 1.11; the clamps
    // keep the divisor at 0.1 c or more.
    float ratio = (c - vl) / (c - vs);
    return std::isfinite(ratio) ? ratio : 1.0f;
}

}  // namespace qm
