/*
 * Names the maths types that the framework_math reflection module registers, in four groups:
 * ranges, lines and transforms; solid shapes; value pairs with dates and blend modes; springs.
 */
#include "engine/reflect/Module.h"
#include "framework/math/BlendModes.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Cylinder3.h"
#include "framework/math/Easing.h"
#include "framework/math/FloatRange.h"
#include "framework/math/IntRange.h"
#include "framework/math/Line2.h"
#include "framework/math/Line3.h"
#include "framework/math/Sphere3.h"
#include "framework/math/Spring.h"
#include "framework/math/TRS.h"
#include "framework/math/ValuePairs.h"

QM_MODULE(framework_math) {
    RegisterTypes<EasingType, FloatRange, IntRange, Line2, Line3, TRS>();
    RegisterTypes<Box3, Capsule3, Cylinder3, Sphere3>();
    RegisterTypes<BoolFloatPair, ColourPair, FloatPair, IntPair, Vector2Pair, Vector3Pair, FloatTimeScalePair,
                  GameObjectFloatPair, GameObjectIntPair, GameObjectFloatRangePair, GameObjectIntRangePair,
                  SerializableDateTime, DateTime, DateTimeKind, colour::BlendMode>();
    // SpringBase is a template, so each instance is a type of its own and has to be listed
    // separately.
    RegisterTypes<SpringBase<float>, SpringBase<Vector2>, SpringBase<Vector3>, Spring, Spring2, Spring3>();
}
