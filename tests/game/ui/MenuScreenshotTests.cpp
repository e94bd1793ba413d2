// The menus drawn by GL on an offscreen window, compared with reference
// pictures kept as text (the frame averaged into 32x24 cells, "rrggbb" each).
// QM_UPDATE_REFERENCE=1 rewrites them and leaves the pictures in the build folder.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MenuFixture.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "support/GlDriver.h"
#include "support/ScreenCells.h"

QM_GL_LEAK_SUPPRESSIONS

namespace qm::ui_test {
namespace {

constexpr int W = 640, H = 360, CW = 32, CH = 24;

class MenuScreenshotTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        WindowOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        o.vsync = false;
        if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL: " << window.Error();
        test::PinGlDriver();
        Screen::SetResolution(W, H, false);
        RenderPipeline::UseWindow(&window);
    }
    void TearDown() override {
        RenderPipeline::UseWindow(nullptr);
        window.Close();
        MenuTest::TearDown();
    }
    void Compare(const std::string& name) {
        Run(1.0f);  // past the opening fade
        int w = 0, h = 0;
        const std::vector<uint8_t> px = window.ReadPixels(w, h);
        const std::vector<Color32> cells = test::AverageCells(px, w, CW, CH, w / CW, h / CH);
        const std::string reference = std::string(QM_SOURCE_DIR "/tests/game/ui/data/") + name + ".txt";
        const int bad = test::CellsOffReference(cells, CW, reference, 24, [&] {
            window.SaveScreenshot(std::string(QM_BINARY_DIR "/") + name + ".png");
        });
        if (bad < 0) GTEST_SKIP() << "reference rewritten";
        EXPECT_LE(bad, 12) << test::CellsToText(cells, CW);
    }
    GlWindow window;
};

TEST_F(MenuScreenshotTest, TheMainMenu) { Compare("main-menu"); }

TEST_F(MenuScreenshotTest, ThePauseMenu) {
    Click("Main Menu/Play");
    Click("Local Play Menu/Start");
    Players()->StartGame();
    Run(1.0f);  // the fade ends before time stops
    GameManager::Instance()->SetGamePaused(true);
    Compare("pause-menu");
}

}  // namespace
}  // namespace qm::ui_test
