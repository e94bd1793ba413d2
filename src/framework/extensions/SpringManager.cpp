/*
 * Drives transform properties with damped springs through one shared list of bindings. The public
 * overloads all end in Bind, which seeds the spring and appends an entry; nothing moves until
 * Initialize has subscribed Update to the frame loop. Update then walks the list in registration
 * order, steps the springs of active objects and lets Apply write each value into its property.
 * The list and the caller share the same spring object, which is how a new target reaches a
 * running binding.
 */
#include "framework/extensions/SpringManager.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/runtime/Runtime.h"

namespace qm {

// A new mode needs an entry here and a case in both Apply and CurrentValue, which throw for a
// value they don't list.
QM_REGISTER_ENUM(SpringManager::TransformSpringMode) {
    e.Name("SpringManager.TransformSpringMode")
        .Values(QM_ENUMERATORS(SpringManager::TransformSpringMode, Position, LocalPosition, Rotation, LocalRotation,
                               LocalScale));
}

using Mode = SpringManager::TransformSpringMode;

std::vector<SpringManager::TransformSpring>& SpringManager::TransformSprings() {
    static std::vector<TransformSpring> transformSprings;
    return transformSprings;
}

// Rotation modes build a quaternion from the three spring components. Neither Bind nor this method
// wraps angles, so a spring from 350 to 10 covers -340 degrees rather than +20.
void SpringManager::TransformSpring::Apply() const {
    const Vector3 v = Spring->CurrentValue();
    switch (Mode) {
        case Mode::Position: Transform->SetPosition(v); return;
        case Mode::LocalPosition: Transform->SetLocalPosition(v); return;
        case Mode::LocalScale: Transform->SetLocalScale(v); return;
        case Mode::Rotation: Transform->SetRotation(Quaternion::Euler(v)); return;
        case Mode::LocalRotation: Transform->SetLocalRotation(Quaternion::Euler(v)); return;
    }
    throw ArgumentOutOfRangeException("Mode", "Not a transform spring mode: " + std::to_string(static_cast<int32_t>(Mode)));
}

Vector3 SpringManager::CurrentValue(const qm::Transform* transform, TransformSpringMode mode) {
    if (!transform) throw ArgumentNullException("transform");
    switch (mode) {
        case Mode::Position: return transform->position();
        case Mode::LocalPosition: return transform->localPosition();
        case Mode::LocalScale: return transform->localScale();
        case Mode::Rotation: return transform->eulerAngles();
        case Mode::LocalRotation: return transform->localEulerAngles();
    }
    throw ArgumentOutOfRangeException("mode");
}

// Both null checks come before the first write, so a rejected call leaves spring and list as they
// were. The mode is not checked here; a bad one surfaces in Update. Binding a property twice keeps
// both entries, and the later one's write wins each frame.
SpringManager::SpringPtr SpringManager::Bind(qm::Transform* transform, SpringPtr spring, Vector3 startValue,
                                             Vector3 targetValue, TransformSpringMode mode) {
    if (!transform) throw ArgumentNullException("transform");
    if (!spring) throw ArgumentNullException("spring");
    spring->SetCurrentValue(startValue);
    spring->SetTargetValue(targetValue);
    TransformSprings().push_back(TransformSpring{spring, transform, mode, -1000});
    return spring;
}

void SpringManager::Initialize() {
    Runtime::UpdateCallback.EnsureSubscribed(&SpringManager::Update);
}

void SpringManager::Update() {
    auto& springs = TransformSprings();
    const int32_t frame = Time::frameCount();
    for (size_t i = 0; i < springs.size(); ++i) {
        TransformSpring& s = springs[i];
        if (!s.Transform) {
            // The decrement cancels the loop's ++i, so the entry that slid into this slot is
            // visited next. At i = 0 it wraps to the largest size_t and ++i brings it back to 0.
            springs.erase(springs.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        // The entry stays but its spring is not stepped, so on reactivation it takes one step, not
        // one for each missed frame.
        if (!s.Transform->gameObject()->activeInHierarchy()) continue;
        try {
            // Prevents a second step if the pass runs twice in one frame; Apply still rewrites the
            // value then.
            if (s.LastUpdateFrame < frame) {
                s.Spring->Update();
                s.LastUpdateFrame = frame;
            }
            s.Apply();
        } catch (const std::exception& e) {
            // Reported once; the binding would fail the same way every frame.
            Debug::LogException(e, s.Transform.Get());
            // Erasing invalidates s, so the log call has to come first.
            springs.erase(springs.begin() + static_cast<std::ptrdiff_t>(i--));
        }
    }
}

// Defines four overloads per property. The third reads the spring's own values before calling
// Bind, hence its own null check; the first lets CurrentValue reject a null transform before a
// spring is made.
#define QM_SPRING_FAMILY(NAME, MODE)                                                                          \
    SpringManager::SpringPtr SpringManager::NAME(qm::Transform* transform, float frequency, float damping,    \
                                                 bool useUnscaledTime) {                                     \
        const Vector3 v = CurrentValue(transform, MODE);                                                      \
        return Bind(transform, std::make_shared<Spring3>(frequency, damping, useUnscaledTime), v, v, MODE);   \
    }                                                                                                         \
    SpringManager::SpringPtr SpringManager::NAME(qm::Transform* transform, float frequency, float damping,    \
                                                 Vector3 startScale, Vector3 targetScale,                     \
                                                 bool useUnscaledTime) {                                      \
        return Bind(transform, std::make_shared<Spring3>(frequency, damping, useUnscaledTime), startScale,    \
                    targetScale, MODE);                                                                       \
    }                                                                                                         \
    void SpringManager::NAME(qm::Transform* transform, SpringPtr spring) {                                    \
        if (!spring) throw ArgumentNullException("spring");                                                   \
        Bind(transform, spring, spring->CurrentValue(), spring->TargetValue(), MODE);                         \
    }                                                                                                         \
    void SpringManager::NAME(qm::Transform* transform, SpringPtr spring, Vector3 startScale,                  \
                             Vector3 targetScale) {                                                           \
        Bind(transform, std::move(spring), startScale, targetScale, MODE);                                    \
    }

QM_SPRING_FAMILY(SpringPosition, Mode::Position)
QM_SPRING_FAMILY(SpringLocalPosition, Mode::LocalPosition)
QM_SPRING_FAMILY(SpringRotation, Mode::Rotation)
QM_SPRING_FAMILY(SpringLocalRotation, Mode::LocalRotation)
QM_SPRING_FAMILY(SpringLocalScale, Mode::LocalScale)

#undef QM_SPRING_FAMILY

}  // namespace qm
