// Texture helpers on both backends: the null backend (CPU blits) and the GL
// backend on an offscreen window.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <tinyexr.h>

#include <cstdlib>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/render/GlWindow.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "framework/serialization/TextureUtils.h"
#include "support/GlDriver.h"

QM_GL_LEAK_SUPPRESSIONS

namespace qm {

namespace {

const Color RED(1, 0, 0, 1), BLUE(0, 0, 1, 1);

// 8x8: the top-right 4x4 quadrant red, the rest blue; column 0 has green 0.5.
ColourArray Quadrants() {
    // Indexed (x, y) with y = 0 as the bottom row, which is why y >= 4 is the top half.
    ColourArray c(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            c(x, y) = x >= 4 && y >= 4 ? RED : BLUE;
            // Column 0 lies outside the red quadrant, so it becomes (0, 0.5, 1). It marks one
            // edge, which lets a test recognise that column after wrapping.
            if (x == 0) c(x, y).g = 0.5f;
        }
    return c;
}

// The default tolerance is one and a half steps of an 8-bit channel: a rounding error of one step
// passes and two steps fail. Storing 0.5 as 128/255, for instance, is off by about 0.002 against
// the 0.0059 allowed.
bool Near(const Color& a, const Color& b, float tolerance = 1.5f / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// Runs each test once per backend; the parameter is false for the null backend and true for GL.
// Tests that create render targets must release them before TearDown takes the backend's window
// away.
class TextureUtilsTest : public ::testing::TestWithParam<bool> {
protected:
    // Both variants start on the null backend, and the GL variant switches over only once its
    // window is open. Where no offscreen window can be had the test is skipped, not failed.
    void SetUp() override {
        SetAssetRoot(QM_SOURCE_DIR "/assets");
        Shader::ClearCache();
        RenderPipeline::SetBackend(std::make_unique<NullBackend>());
        if (GetParam()) {
            WindowOptions o;
            o.headless = true;
            o.width = 64;
            o.height = 64;
            o.vsync = false;
            if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL: " << window.Error();
            test::PinGlDriver();
            RenderPipeline::UseWindow(&window);
        }
    }
    void TearDown() override {
        // The window is closed only after the pipeline has let go of it. On the null backend, or
        // after a skip, it was never opened and there is nothing to undo.
        if (window.IsOpen()) {
            RenderPipeline::UseWindow(nullptr);
            window.Close();
        }
        SetAssetRoot("");
    }

    // Members are destroyed in reverse order, so the host outlives the window.
    EngineTestHost host;
    GlWindow window;
};

}  // namespace

TEST_P(TextureUtilsTest, ColoursThroughRenderTargetsAndBack) {
    const ColourArray colours = Quadrants();
    // Scale 1 and offset 0 make this a plain copy, so every pixel must survive the way to the
    // target and back.
    RenderTexture* target = TextureUtils::BlitColoursToRenderTexture(colours, {1, 1}, {0, 0}, TextureWrapMode::Clamp);
    ASSERT_EQ(target->width(), 8);
    EXPECT_EQ(target->depth(), 0);
    const ColourArray back = TextureUtils::GetRenderTextureColours(target);
    RenderTexture::ReleaseTemporary(target);
    // Neither the blit nor the readback may leave a render target active, or later drawing would
    // go into it.
    EXPECT_EQ(RenderTexture::active(), nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_TRUE(Near(back(x, y), colours(x, y))) << x << "," << y;

    // Half size, upper-right quarter: all red away from the blended edge.
    const ColourArray zoomed = TextureUtils::ScaleAndOffset(colours, {0.5f, 0.5f}, {0.5f, 0.5f}, TextureWrapMode::Clamp);
    // Output pixel x samples source position (x + 0.5) / 2 + 4. For x = 0 that is 4.25, left of
    // the centre of column 4, so filtering mixes in blue from column 3. For x = 1 it is 4.75,
    // between two red columns, so the loops start at 1.
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x) ASSERT_TRUE(Near(zoomed(x, y), RED)) << x << "," << y;

    // Shifted half a width: repeat brings the left columns back, clamp holds the last one.
    const ColourArray repeated = TextureUtils::ScaleAndOffset(colours, {1, 1}, {0.5f, 0}, TextureWrapMode::Repeat);
    const ColourArray clamped = TextureUtils::ScaleAndOffset(colours, {1, 1}, {0.5f, 0}, TextureWrapMode::Clamp);
    // An offset of 0.5 is four columns, so output x reads column x + 4. Pixel 1 reads red column
    // 5. Pixel 5 asks for column 9, which repeat wraps to blue column 1 and clamp holds at red
    // column 7.
    EXPECT_TRUE(Near(repeated(1, 6), RED));
    EXPECT_TRUE(Near(repeated(5, 6), BLUE));
    EXPECT_TRUE(Near(clamped(5, 6), RED));
    EXPECT_TRUE(Near(repeated(4, 2), colours(0, 2), 0.02f));  // the green column came round
}

TEST_P(TextureUtilsTest, TextureColoursChannelsAndScaling) {
    Texture2D* texture = TextureUtils::CreateTexture(8, 8, TextureFormat::RGBA32, Color(0.2f, 0.4f, 0.6f, 0.8f));
    TextureUtils::SetPixels(Quadrants(), texture);
    texture->Apply();
    const ColourArray direct = TextureUtils::GetTextureColours(texture);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_TRUE(Near(direct(x, y), Quadrants()(x, y)));

    ColourArray channels(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) channels(x, y) = Color(0, 0, 0, 0.25f);
    // Copies the texture's R into the array's G and leaves the other channels alone. At (6, 6) the
    // red 1 arrives as green 1, and alpha keeps its 0.25.
    TextureUtils::CopyTextureChannel(channels, texture, ColourChannel::R, ColourChannel::G);
    EXPECT_TRUE(Near(channels(6, 6), Color(0, 1, 0, 0.25f)));
    EXPECT_TRUE(Near(channels(1, 1), Color(0, 0, 0, 0.25f)));

    RenderTexture* target = TextureUtils::BlitColoursToRenderTexture(Quadrants(), {1, 1}, {}, TextureWrapMode::Clamp);
    // Works on the same array, so the green from the previous copy must still be there. Blue goes
    // to alpha: 1 at (1, 1) and 0 at (6, 6).
    TextureUtils::CopyRenderTextureChannel(channels, target, ColourChannel::B, ColourChannel::A);
    EXPECT_TRUE(Near(channels(1, 1), Color(0, 0, 0, 1)));
    EXPECT_TRUE(Near(channels(6, 6), Color(0, 1, 0, 0)));

    // Each of the four pixels stands for one quadrant. The bottom-left one gets a wide tolerance
    // because the green column may be averaged in, which over four columns would add 0.5 / 4 =
    // 0.125.
    const ColourArray smaller = TextureUtils::ScaleTextureAndGetColours(2, 2, texture);
    EXPECT_TRUE(Near(smaller(1, 1), RED, 0.05f));
    EXPECT_TRUE(Near(smaller(0, 0), BLUE, 0.3f));
    ColourArray tooLarge(9, 9);
    // The 9x9 array does not fit the 8x8 target, and the copy must throw instead of filling part
    // of it.
    EXPECT_THROW(TextureUtils::CopyRenderTextureColours(tooLarge, target), IndexOutOfRangeException);
    RenderTexture::ReleaseTemporary(target);

    // Not readable from memory: read through a render target (the null
    // backend keeps no pixels of such textures).
    if (GetParam()) {
        // These channel values are exact in 8 bits (51, 102, 153 and 204 of 255), so storing them
        // adds no rounding error.
        Texture2D* gpuOnly = TextureUtils::CreateTexture(4, 4, TextureFormat::RGBA32, Color(0.2f, 0.4f, 0.6f, 0.8f));
        gpuOnly->Apply(false, true);
        const ColourArray read = TextureUtils::GetTextureColours(gpuOnly);
        EXPECT_TRUE(Near(read(3, 3), Color(0.2f, 0.4f, 0.6f, 0.8f)));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TextureUtilsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gl" : "Null"; });

TEST(TextureEncodeTest, EachFormatDecodesBack) {
    EngineTestHost host;
    // Four uniform 8x8 blocks (JPEG blurs only their edges) and one odd pixel.
    constexpr int N = 16;
    // A float format, so the 2.5 set below stays above 1 in the texture. The 8-bit formats have to
    // clamp it, while EXR has to keep it.
    Texture2D* texture = Texture2D::Create(N, N, TextureFormat::RGBAFloat);
    // Red changes with the column and blue with the row, so a picture mirrored in either direction
    // fails the checks below.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) texture->SetPixel(x, y, Color(x < 8 ? 0.25f : 0.75f, 0.5f, y < 8 ? 1.0f : 0.0f, 1));
    texture->SetPixel(15, 15, Color(2.5f, 0.001f, 0.1f, 0.5f));

    // The second entry shows that a leading dot and upper case are accepted.
    for (const char* ext : {"png", ".PNG", "tga", "jpg", "jpeg"}) {
        const std::vector<uint8_t> bytes = TextureUtils::Encode(texture, ext);
        int w = 0, h = 0, n = 0;
        // The last argument makes stb return four channels whatever the file holds, which the
        // fixed stride of 4 in the accessor relies on.
        unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << ext;
        EXPECT_EQ(w, N);
        EXPECT_EQ(h, N);
        // Files store the top row first.
        auto at = [&](int x, int y, int k) { return px[((N - 1 - y) * N + x) * 4 + k]; };
        const bool lossy = ext[0] == 'j';
        const int tolerance = lossy ? 12 : 1;
        // The expected bytes are the channel times 255, rounded: 0.25 gives 63.75 and so 64, 0.75
        // gives 191, and 0.5 gives 128.
        EXPECT_NEAR(at(3, 3, 0), 64, tolerance) << ext;
        EXPECT_NEAR(at(12, 3, 0), 191, tolerance) << ext;
        EXPECT_NEAR(at(3, 3, 2), 255, tolerance) << ext;
        EXPECT_NEAR(at(3, 12, 2), 0, tolerance) << ext;
        EXPECT_NEAR(at(12, 12, 1), 128, tolerance) << ext;
        // JPEG has no alpha and smears a single odd pixel into its block, so that pixel is checked
        // only for the lossless formats.
        if (!lossy) {
            EXPECT_EQ(at(15, 15, 0), 255) << ext;  // clamped to 8 bits
            EXPECT_EQ(at(15, 15, 3), 128) << ext;
        }
        stbi_image_free(px);
    }

    const std::vector<uint8_t> exr = TextureUtils::Encode(texture, "exr");
    float* rgba = nullptr;
    int w = 0, h = 0;
    const char* error = nullptr;
    ASSERT_EQ(LoadEXRFromMemory(&rgba, &w, &h, exr.data(), exr.size(), &error), TINYEXR_SUCCESS) << (error ? error : "");
    ASSERT_EQ(w, N);
    ASSERT_EQ(h, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Color c = texture->GetPixel(x, y);
            // EXR rows also start at the top, so y = 0 is read from row 15 of the decoded data.
            const float* p = rgba + ((N - 1 - y) * N + x) * 4;
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k) {
                const float expected = channels[k];
                // The allowance grows with the value and leaves room for 16-bit floats, whose 10
                // fraction bits round by at most 1/2048 of it. For 2.5 it is about 0.0025; the
                // constant covers values at or near zero.
                EXPECT_NEAR(p[k], expected, std::abs(expected) / 1024 + 1e-4f) << x << "," << y << " channel " << k;
            }
        }
    std::free(rgba);

    try {
        TextureUtils::Encode(texture, ".Bmp");
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "extension");
        // rfind with position 0 tests for a prefix. The message names the extension without its
        // dot and in lower case.
        EXPECT_EQ(std::string(e.what()).rfind("Unexpected extension: bmp", 0), 0u);
    }
}

}  // namespace qm
