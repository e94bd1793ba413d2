/*
 * Ties each listed engine value type to its ValueKind and declares the function that returns its
 * Type. EngineValueKind, ValueKind and Type must be declared before the macro is used.
 */
#pragma once
// Descriptions of the engine's value types (vectors, rotations, colours,
// curves, ...).
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace qm {

// The argument serves as both the type and the enumerator name, so Vector2 maps to
// ValueKind::Vector2 and a type without a matching enumerator does not compile. QmTypeOf is only
// declared here, and its pointer parameter selects the overload without needing an object.
#define QM_ENGINE_VALUE(T)                                                    \
    template <>                                                               \
    struct EngineValueKind<T> {                                               \
        static constexpr ValueKind KIND = ValueKind::T;                       \
    };                                                                        \
    const Type& QmTypeOf(T*);

QM_ENGINE_VALUE(Vector2)
QM_ENGINE_VALUE(Vector3)
QM_ENGINE_VALUE(Vector4)
QM_ENGINE_VALUE(Quaternion)
QM_ENGINE_VALUE(Color)
QM_ENGINE_VALUE(Color32)
QM_ENGINE_VALUE(Vector2Int)
QM_ENGINE_VALUE(Vector3Int)
QM_ENGINE_VALUE(Rect)
QM_ENGINE_VALUE(Bounds)
QM_ENGINE_VALUE(Matrix4x4)
QM_ENGINE_VALUE(AnimationCurve)

#undef QM_ENGINE_VALUE

}  // namespace qm
