/*
 * Supplies the layer-number unboxing and the name lookups that the MaskOps templates rely on.
 */
#include "framework/extensions/LayerMaskExtensions.h"

#include "engine/base/Exceptions.h"
#include "framework/extensions/ExtensionErrors.h"

namespace qm::layer_mask_detail {

int32_t Unbox(const std::any& value) {
    if (!value.has_value()) throw ArgumentNullException("layer");
    // The pointer form of any_cast gives null on a type mismatch, so a boxed int64_t reaches the
    // throw below.
    if (auto v = std::any_cast<int32_t>(&value)) return *v;
    throw InvalidCastException("A layer must be a boxed 32-bit integer.");
}

std::string PhysicsLayerName(int32_t layer) { return LayerMask::LayerToName(layer); }

std::string RenderingLayerName(int32_t) { return std::string(); }

}  // namespace qm::layer_mask_detail
