#pragma once
// Colours between two-dimensional colour arrays ([x, y], y = 0 the bottom
// row, like a texture's pixel list), textures and render targets, and
// textures encoded as image files.
//
// Reading runs through temporary render targets where the texture is not
// readable from memory; each temporary target an operation makes for its own
// reading is released once read (the one BlitColoursToRenderTexture returns
// belongs to the caller: RenderTexture::ReleaseTemporary). Copies read as
// many pixels as the array holds: an array larger than its source throws
// IndexOutOfRangeException. Read-backs pass through 8-bit channels.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"
#include "framework/collections/Array2D.h"
#include "framework/math/ColourSpaces.h"

namespace qm {

using ColourArray = Array2D<Color>;

class TextureUtils {
public:
    // A new texture with every pixel the colour, uploaded. The engine's
    // textures have one level and no colour-space flag.
    static Texture2D* CreateTexture(int width, int height, TextureFormat format, const Color& colour);
    // The colours drawn into a new temporary target of the array's size
    // (no depth buffer) with uv = uv · scale + offset, sampled with the wrap mode.
    static RenderTexture* BlitColoursToRenderTexture(const ColourArray& colours, Vector2 scale, Vector2 offset,
                                                     TextureWrapMode wrapMode);
    static ColourArray ScaleAndOffset(const ColourArray& colours, Vector2 scale, Vector2 offset,
                                      TextureWrapMode wrapMode);
    // The texture drawn to width × height.
    static ColourArray ScaleTextureAndGetColours(int width, int height, Texture* texture);
    static ColourArray GetTextureColours(Texture* texture);
    static ColourArray GetRenderTextureColours(RenderTexture* renderTexture);
    // The texture drawn unscaled into a target of the array's size.
    static void CopyTextureColours(ColourArray& colours, Texture* texture);
    static void CopyRenderTextureColours(ColourArray& colours, RenderTexture* renderTexture);
    // colours[x, y].destination = pixel (x, y).source; other channels stay.
    static void CopyTextureChannel(ColourArray& colours, Texture* source, ColourChannel sourceChannel,
                                   ColourChannel destinationChannel);
    static void CopyRenderTextureChannel(ColourArray& colours, RenderTexture* source, ColourChannel sourceChannel,
                                         ColourChannel destinationChannel);
    // The texture's pixels (its own size) from the array, not uploaded.
    static void SetPixels(const ColourArray& colours, Texture2D* texture);
    // "png", "jpg"/"jpeg" (quality 75), "tga" or "exr" (half floats), any
    // case, leading dots ignored; the texture must be readable. Anything
    // else: ArgumentException "Unexpected extension: " (parameter "extension").
    static std::vector<uint8_t> Encode(Texture2D* texture, std::string_view extension);

private:
    static void CopyPixelsToArray(const std::vector<Color>& pixels, int width, int height, ColourArray& colours);
    static void CopyChannelToArray(const std::vector<Color>& pixels, int width, int height, ColourArray& colours,
                                   ColourChannel sourceChannel, ColourChannel destinationChannel);
    // The target's pixels through a temporary 32-bit texture.
    static std::vector<Color> ReadRenderTexture(RenderTexture* renderTexture);
    // The texture drawn into a temporary target of the size, read back.
    static std::vector<Color> ReadThroughTarget(Texture* texture, int width, int height);
};

}  // namespace qm
