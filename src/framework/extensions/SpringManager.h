#pragma once
// SpringManager: damped springs bound to a transform property, stepped once
// per frame from the frame-loop hub and written into the property. The
// caller steers the motion through the spring's target. A binding lives until
// its transform is destroyed; while the object is inactive it is frozen. A
// binding whose mode is not one of the five is logged once and dropped; the
// others run on. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/math/Spring.h"

namespace qm {

class SpringManager {
public:
    enum class TransformSpringMode : int32_t {
        Position = 0,       // world position
        LocalPosition = 1,  // local position
        Rotation = 2,       // world rotation as Euler angles in degrees
        LocalRotation = 3,  // local rotation as Euler angles in degrees
        LocalScale = 4,     // local scale
    };
    QM_DECLARE_NESTED_ENUM(TransformSpringMode)

    class TransformSpring {
    public:
        std::shared_ptr<Spring3> Spring;
        Ref<qm::Transform> Transform;
        TransformSpringMode Mode = TransformSpringMode::Position;
        // Frame count of the last step; -1000: never stepped.
        int32_t LastUpdateFrame = -1000;

        // Writes the spring's current value; ArgumentOutOfRangeException for an unknown mode.
        void Apply() const;
    };

    using SpringPtr = std::shared_ptr<Spring3>;

    // A new spring starting and aimed at the property's current value.
    static SpringPtr SpringPosition(qm::Transform* transform, float frequency, float damping, bool useUnscaledTime = false);
    // A new spring from startScale towards targetScale.
    static SpringPtr SpringPosition(qm::Transform* transform, float frequency, float damping, Vector3 startScale,
                                    Vector3 targetScale, bool useUnscaledTime = false);
    // An existing spring, with its own values or with the given ones.
    static void SpringPosition(qm::Transform* transform, SpringPtr spring);
    static void SpringPosition(qm::Transform* transform, SpringPtr spring, Vector3 startScale, Vector3 targetScale);

    static SpringPtr SpringLocalPosition(qm::Transform* transform, float frequency, float damping, bool useUnscaledTime = false);
    static SpringPtr SpringLocalPosition(qm::Transform* transform, float frequency, float damping, Vector3 startScale,
                                         Vector3 targetScale, bool useUnscaledTime = false);
    static void SpringLocalPosition(qm::Transform* transform, SpringPtr spring);
    static void SpringLocalPosition(qm::Transform* transform, SpringPtr spring, Vector3 startScale, Vector3 targetScale);

    static SpringPtr SpringRotation(qm::Transform* transform, float frequency, float damping, bool useUnscaledTime = false);
    static SpringPtr SpringRotation(qm::Transform* transform, float frequency, float damping, Vector3 startScale,
                                    Vector3 targetScale, bool useUnscaledTime = false);
    static void SpringRotation(qm::Transform* transform, SpringPtr spring);
    static void SpringRotation(qm::Transform* transform, SpringPtr spring, Vector3 startScale, Vector3 targetScale);

    static SpringPtr SpringLocalRotation(qm::Transform* transform, float frequency, float damping, bool useUnscaledTime = false);
    static SpringPtr SpringLocalRotation(qm::Transform* transform, float frequency, float damping, Vector3 startScale,
                                         Vector3 targetScale, bool useUnscaledTime = false);
    static void SpringLocalRotation(qm::Transform* transform, SpringPtr spring);
    static void SpringLocalRotation(qm::Transform* transform, SpringPtr spring, Vector3 startScale, Vector3 targetScale);

    static SpringPtr SpringLocalScale(qm::Transform* transform, float frequency, float damping, bool useUnscaledTime = false);
    static SpringPtr SpringLocalScale(qm::Transform* transform, float frequency, float damping, Vector3 startScale,
                                      Vector3 targetScale, bool useUnscaledTime = false);
    static void SpringLocalScale(qm::Transform* transform, SpringPtr spring);
    static void SpringLocalScale(qm::Transform* transform, SpringPtr spring, Vector3 startScale, Vector3 targetScale);

    // Any mode, for callers that choose it at run time.
    static SpringPtr Bind(qm::Transform* transform, SpringPtr spring, Vector3 startValue, Vector3 targetValue,
                          TransformSpringMode mode);
    // The property's current value as a spring value.
    static Vector3 CurrentValue(const qm::Transform* transform, TransformSpringMode mode);

    // Registration-phase hook: subscribes the per-frame pass exactly once.
    static void Initialize();
    // The live bindings, in registration order.
    static const std::vector<TransformSpring>& Bindings() { return TransformSprings(); }

private:
    static void Update();
    static std::vector<TransformSpring>& TransformSprings();
};

}  // namespace qm
