/*
 * Moves colours between arrays, textures and render targets, and encodes textures as image bytes.
 * Textures that cannot be read directly are drawn into a temporary target, read back into a flat
 * pixel list, and copied from there into the array by one of two private copy helpers. Pixel lists
 * are row by row from the bottom, at index y * width + x, and only the encoders turn the rows
 * over. Temporary textures and targets are engine objects that have to be destroyed or released by
 * hand, in step with the calls that use them.
 */
#include "framework/serialization/TextureUtils.h"

#include <stb_image_write.h>
#include <tinyexr.h>

#include <cstring>

#include "engine/base/Exceptions.h"
#include "engine/render/Graphics.h"
#include "framework/runtime/Unicode.h"

namespace qm {

namespace {

constexpr int JPEG_QUALITY = 75;

// Returns a reference so that the same helper serves for reading and for assigning a channel. The
// throw is reached only by a value outside the four enumerators.
float& Channel(Color& c, ColourChannel channel) {
    switch (channel) {
        case ColourChannel::R: return c.r;
        case ColourChannel::G: return c.g;
        case ColourChannel::B: return c.b;
        case ColourChannel::A: return c.a;
    }
    throw ArgumentOutOfRangeException("channel");
}

// A texture that has been destroyed is reported just like a null pointer, under the caller's
// parameter name.
void RequireTexture(const Texture* texture, const char* name) {
    if (!texture || !texture->IsAlive()) throw ArgumentNullException(name);
}

// Write callback for stb_image_write, which may hand over an image in several pieces; each is
// added to the end of the vector passed as context.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// RGBA8, top row first, as image files store them.
std::vector<uint8_t> TopDownBytes(const std::vector<Color>& pixels, int width, int height) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color32 c(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
            // Turns the rows over: with height 3, source row 0 lands in row 2 and row 2 in row 0.
            uint8_t* p = &bytes[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return bytes;
}

// Splits the pixels into one float plane per channel, as tinyexr expects, and returns the finished
// file as bytes. Colours are not reduced to eight bits on this path.
std::vector<uint8_t> EncodeExr(const std::vector<Color>& pixels, int width, int height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Channels in the file's customary order A, B, G, R; rows top first.
    std::vector<float> planes[4];
    for (auto& p : planes) p.resize(n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color& c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            const size_t i = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            planes[0][i] = c.a;
            planes[1][i] = c.b;
            planes[2][i] = c.g;
            planes[3][i] = c.r;
        }
    // These point into the planes, which therefore must stay alive and keep their size until the
    // save call is done.
    float* channels[4] = {planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};

    EXRHeader header;
    InitEXRHeader(&header);
    EXRImage image;
    InitEXRImage(&image);
    image.num_channels = 4;
    // tinyexr takes planes of any pixel type as unsigned char pointers; pixel_types below tells it
    // that they hold floats.
    image.images = reinterpret_cast<unsigned char**>(channels);
    image.width = width;
    image.height = height;

    EXRChannelInfo info[4];
    // Zeroing first guarantees a terminator after each name, since strncpy is given one byte less
    // than the field holds.
    std::memset(info, 0, sizeof info);
    // The order has to match that of the planes filled above, or channels would be saved under the
    // wrong names.
    const char* names[4] = {"A", "B", "G", "R"};
    for (int i = 0; i < 4; ++i) std::strncpy(info[i].name, names[i], sizeof info[i].name - 1);
    int pixelTypes[4], requested[4];
    for (int i = 0; i < 4; ++i) {
        // The planes are given as 32-bit floats and stored in the file as 16-bit halves.
        pixelTypes[i] = TINYEXR_PIXELTYPE_FLOAT;
        requested[i] = TINYEXR_PIXELTYPE_HALF;
    }
    header.num_channels = 4;
    // The header borrows arrays on this stack frame, so it must not go to FreeEXRHeader, which
    // would try to free them.
    header.channels = info;
    header.pixel_types = pixelTypes;
    header.requested_pixel_types = requested;
    header.compression_type = TINYEXR_COMPRESSIONTYPE_ZIP;

    unsigned char* memory = nullptr;
    const char* error = nullptr;
    const size_t size = SaveEXRImageToMemory(&image, &header, &memory, &error);
    // A size of zero signals failure. The message is copied before tinyexr's buffer is freed,
    // because the exception still needs it.
    if (size == 0) {
        const std::string message = error ? error : "unknown error";
        if (error) FreeEXRErrorMessage(error);
        throw InvalidOperationException("EXR encoding failed: " + message);
    }
    std::vector<uint8_t> bytes(memory, memory + size);
    // tinyexr allocates the output with malloc, so it is given back with free once copied.
    std::free(memory);
    return bytes;
}

}  // namespace

Texture2D* TextureUtils::CreateTexture(int width, int height, TextureFormat format, const Color& colour) {
    Texture2D* texture = Texture2D::Create(width, height, format);
    // The pixel count comes from the created texture rather than from the arguments, so the list
    // matches the size it really has.
    texture->SetPixels(std::vector<Color>(static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()), colour));
    texture->Apply();
    return texture;
}

// Uploads the array through a short-lived texture and draws that into the target. The wrap mode is
// set on the source because it decides what is sampled where scale and offset lead outside 0 to 1.
RenderTexture* TextureUtils::BlitColoursToRenderTexture(const ColourArray& colours, Vector2 scale, Vector2 offset,
                                                        TextureWrapMode wrapMode) {
    const int width = colours.GetLength(0), height = colours.GetLength(1);
    Texture2D* source = Texture2D::Create(width, height, TextureFormat::RGBA32);
    source->SetWrapMode(wrapMode);
    SetPixels(colours, source);
    // The pixels have to be uploaded before the blit, which samples the texture.
    source->Apply();
    RenderTexture* target = RenderTexture::GetTemporary(width, height, 0);
    Graphics::Blit(source, target, scale, offset);
    // The source is needed only for the blit; the target lives on for the caller.
    Object::DestroyImmediate(source);
    return target;
}

ColourArray TextureUtils::ScaleAndOffset(const ColourArray& colours, Vector2 scale, Vector2 offset,
                                         TextureWrapMode wrapMode) {
    RenderTexture* target = BlitColoursToRenderTexture(colours, scale, offset, wrapMode);
    // The colours are read into an array before the target goes back to the pool.
    ColourArray result = GetRenderTextureColours(target);
    RenderTexture::ReleaseTemporary(target);
    return result;
}

ColourArray TextureUtils::ScaleTextureAndGetColours(int width, int height, Texture* texture) {
    // The size of this array is what sets the scaling, as CopyTextureColours draws to the array's
    // dimensions.
    ColourArray colours(width, height);
    CopyTextureColours(colours, texture);
    return colours;
}

ColourArray TextureUtils::GetTextureColours(Texture* texture) {
    RequireTexture(texture, "texture");
    ColourArray colours(texture->width(), texture->height());
    // A readable Texture2D gives its pixels straight from memory; other textures, render targets
    // among them, take the route through a temporary target.
    auto* readable = dynamic_cast<Texture2D*>(texture);
    if (readable && readable->isReadable())
        CopyPixelsToArray(readable->GetPixels(), texture->width(), texture->height(), colours);
    else
        CopyTextureColours(colours, texture);
    return colours;
}

ColourArray TextureUtils::GetRenderTextureColours(RenderTexture* renderTexture) {
    RequireTexture(renderTexture, "renderTexture");
    ColourArray colours(renderTexture->width(), renderTexture->height());
    CopyRenderTextureColours(colours, renderTexture);
    return colours;
}

// Makes the target active, reads it into a scratch texture and takes the pixels from there.
// Afterwards no target is active, so a caller that had set one must set it again.
std::vector<Color> TextureUtils::ReadRenderTexture(RenderTexture* renderTexture) {
    RequireTexture(renderTexture, "renderTexture");
    const int width = renderTexture->width(), height = renderTexture->height();
    Texture2D* read = Texture2D::Create(width, height, TextureFormat::RGBA32);
    RenderTexture::SetActive(renderTexture);
    read->ReadPixels(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    RenderTexture::SetActive(nullptr);
    std::vector<Color> pixels = read->GetPixels();
    Object::DestroyImmediate(read);
    return pixels;
}

std::vector<Color> TextureUtils::ReadThroughTarget(Texture* texture, int width, int height) {
    RequireTexture(texture, "texture");
    RenderTexture* target = RenderTexture::GetTemporary(width, height, 0);
    Graphics::Blit(texture, target);
    std::vector<Color> pixels;
    // The temporary target is released on both paths: here before rethrowing, and below after a
    // normal read.
    try {
        pixels = ReadRenderTexture(target);
    } catch (...) {
        RenderTexture::ReleaseTemporary(target);
        throw;
    }
    RenderTexture::ReleaseTemporary(target);
    return pixels;
}

// Drawing at the array's own size means the bounds check in CopyPixelsToArray cannot fail here.
void TextureUtils::CopyTextureColours(ColourArray& colours, Texture* texture) {
    const int width = colours.GetLength(0), height = colours.GetLength(1);
    CopyPixelsToArray(ReadThroughTarget(texture, width, height), width, height, colours);
}

// No scaling takes place: an array smaller than the target receives its bottom-left corner. A 2 by
// 2 array over a 4 by 4 target gets x and y from 0 to 1.
void TextureUtils::CopyRenderTextureColours(ColourArray& colours, RenderTexture* renderTexture) {
    const std::vector<Color> pixels = ReadRenderTexture(renderTexture);
    CopyPixelsToArray(pixels, renderTexture->width(), renderTexture->height(), colours);
}

// Like CopyTextureColours, this scales the source to the array, but writes one channel only.
void TextureUtils::CopyTextureChannel(ColourArray& colours, Texture* source, ColourChannel sourceChannel,
                                      ColourChannel destinationChannel) {
    const int width = colours.GetLength(0), height = colours.GetLength(1);
    CopyChannelToArray(ReadThroughTarget(source, width, height), width, height, colours, sourceChannel,
                       destinationChannel);
}

// Reads at the target's own size, so here the array may be smaller but not larger.
void TextureUtils::CopyRenderTextureChannel(ColourArray& colours, RenderTexture* source, ColourChannel sourceChannel,
                                            ColourChannel destinationChannel) {
    const std::vector<Color> pixels = ReadRenderTexture(source);
    CopyChannelToArray(pixels, source->width(), source->height(), colours, sourceChannel, destinationChannel);
}

// Walks the texture's size, so the array must cover at least that; anything beyond it is ignored.
// Callers that draw with the texture call Apply afterwards.
void TextureUtils::SetPixels(const ColourArray& colours, Texture2D* texture) {
    RequireTexture(texture, "texture");
    const int width = texture->width(), height = texture->height();
    std::vector<Color> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colours(x, y);
    texture->SetPixels(pixels);
}

void TextureUtils::CopyPixelsToArray(const std::vector<Color>& pixels, int width, int height, ColourArray& colours) {
    const int w = colours.GetLength(0), h = colours.GetLength(1);
    // Checked before the loops, so a failing copy leaves the array untouched.
    if (w > width || h > height) throw IndexOutOfRangeException();
    // Rows are stepped by the source width, not the array's: with width 4, pixel (2, 1) is at
    // index 6 even if the array is only 3 wide.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) colours(x, y) = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void TextureUtils::CopyChannelToArray(const std::vector<Color>& pixels, int width, int height, ColourArray& colours,
                                      ColourChannel sourceChannel, ColourChannel destinationChannel) {
    const int w = colours.GetLength(0), h = colours.GetLength(1);
    if (w > width || h > height) throw IndexOutOfRangeException();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A local copy, because Channel takes a non-const reference and the list is const.
            Color pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            Channel(colours(x, y), destinationChannel) = Channel(pixel, sourceChannel);
        }
}

// Checks the extension before the texture, so an unknown one is reported even when the texture is
// null. ".PNG" is trimmed and lowered to "png".
std::vector<uint8_t> TextureUtils::Encode(Texture2D* texture, std::string_view extension) {
    std::string_view trimmed = extension;
    while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
    const std::string ext = Unicode::ToLower(trimmed);
    const bool known = ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "tga" || ext == "exr";
    if (!known) throw ArgumentException("Unexpected extension: " + ext, "extension");
    RequireTexture(texture, "texture");
    const int width = texture->width(), height = texture->height();
    const std::vector<Color> pixels = texture->GetPixels();
    // Branches off before the conversion to bytes, which would cost EXR its extra precision.
    if (ext == "exr") return EncodeExr(pixels, width, height);
    const std::vector<uint8_t> rgba = TopDownBytes(pixels, width, height);
    std::vector<uint8_t> out;
    int ok = 0;
    // Only the PNG writer takes a row stride, here four bytes per pixel; the others assume packed
    // rows. The JPEG writer ignores alpha.
    if (ext == "png") ok = stbi_write_png_to_func(&Append, &out, width, height, 4, rgba.data(), width * 4);
    else if (ext == "tga") ok = stbi_write_tga_to_func(&Append, &out, width, height, 4, rgba.data());
    else ok = stbi_write_jpg_to_func(&Append, &out, width, height, 4, rgba.data(), JPEG_QUALITY);
    // The stb writers return zero on failure, and whatever was already appended is dropped.
    if (!ok) throw InvalidOperationException("Encoding the texture as " + ext + " failed");
    return out;
}

}  // namespace qm
