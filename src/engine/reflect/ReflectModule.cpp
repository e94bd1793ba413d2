#include "engine/reflect/Module.h"
#include "engine/reflect/EngineValues.h"

QM_MODULE(engine_reflect) {
    RegisterTypes<bool, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double,
                  std::string>();
    RegisterTypes<Vector2, Vector3, Vector4, Quaternion, Color, Color32, Vector2Int, Vector3Int, Rect, Bounds,
                  Matrix4x4, AnimationCurve>();
}
