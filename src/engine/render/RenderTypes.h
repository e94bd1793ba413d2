#pragma once
// Enumerations shared by the rendering classes.
#include <cstdint>

#include "engine/reflect/Type.h"

namespace qm {

enum class TextureFormat { RGBA32 = 4, RGBAFloat = 20 };
QM_DECLARE_ENUM(TextureFormat)

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
QM_DECLARE_ENUM(FilterMode)

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
QM_DECLARE_ENUM(TextureWrapMode)

// Skybox draws as the solid colour: the game has no skies.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
QM_DECLARE_ENUM(CameraClearFlags)

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
QM_DECLARE_ENUM(SpriteDrawMode)

enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
QM_DECLARE_ENUM(SpriteMaskInteraction)

enum class BlendMode { Alpha = 0, Additive = 1, Multiply = 2, Opaque = 3, Premultiplied = 4 };
QM_DECLARE_ENUM(BlendMode)

// How a draw uses the stencil buffer (sprite masks).
enum class StencilMode : uint8_t {
    Off = 0,
    WriteMask = 1,       // draws into the stencil only (alpha above the cutoff)
    InsideMask = 2,      // passes where the stencil was written
    OutsideMask = 3,     // passes where it was not
};

}  // namespace qm
