// Two pallbearers of the rig standing under their coffin on the Demo Level,
// drawn by the GL backend offscreen and compared with a reference kept as
// text (the frame averaged into 32x24 cells). QM_UPDATE_REFERENCE=1 rewrites
// it and leaves the picture as two-pallbearers.png in the build folder.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PlayLevel.h"
#include "engine/assets/AssetLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderPipeline.h"
#include "game/play/rig/Pallbearer.h"
#include "support/GlDriver.h"
#include "support/ScreenCells.h"

QM_GL_LEAK_SUPPRESSIONS

namespace qm::play_test {
namespace {

// Each cell averages 10 by 10 pixels, as 320 / 32 and 240 / 24 are both 10.
constexpr int W = 320, H = 240, CW = 32, CH = 24;
const char* REFERENCE = QM_SOURCE_DIR "/tests/game/play/data/two-pallbearers.txt";

class RigScreenshotTest : public PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        WindowOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        o.vsync = false;
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!window.Open(o)) GTEST_SKIP() << "no offscreen GL: " << window.Error();
        test::PinGlDriver();
        RenderPipeline::UseWindow(&window);
        AssetLoader::Install();
        pallbearerTemplate = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Pallbearer", GameObject::StaticType()));
        ASSERT_NE(pallbearerTemplate, nullptr);
    }
    void TearDown() override {
        // The pipeline lets go of the window before it closes, and the base class destroys the
        // engine host last.
        RenderPipeline::UseWindow(nullptr);
        window.Close();
        PlayLevelTest::TearDown();
    }
    GlWindow window;
};

TEST_F(RigScreenshotTest, TwoPallbearersStandUnderTheirCoffin) {
    // LoadLevel is not used because it steps a frame at once, while the coffin needs its body and
    // collider before the first frame builds the team.
    GameManager::Instance()->SetGameMode(GameMode::LocalMultiplayer);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
    InstallStandIns();
    coffin->carried = true;
    coffin->gameObject()->AddComponent<Rigidbody>()->SetMass(20.0f);
    coffin->gameObject()->AddComponent<BoxCollider>()->SetSize(Vector3(2.2f, 0.45f, 0.5f));
    host->Step(1, FRAME);
    Team* team = FirstTeam();
    ASSERT_NE(team, nullptr);
    // The corpse is spawned at the coffin's own position, so their boxes overlap and would push
    // each other apart.
    if (Corpse* corpse = team->GetCorpse())
        Physics::IgnoreCollision(corpse->GetComponent<Collider>(), coffin->GetComponent<Collider>());
    // Gives the rig 0.6 s to settle into its stance before the picture is read.
    host->Step(30, FRAME);
    int w = 0, h = 0;
    const std::vector<uint8_t> px = window.ReadPixels(w, h);
    const std::vector<Color32> cells = test::AverageCells(px, w, CW, CH, w / CW, h / CH);
    ASSERT_EQ(cells.size(), static_cast<size_t>(CW * CH));
    const int bad = test::CellsOffReference(cells, CW, REFERENCE, 24,
                                            [&] { window.SaveScreenshot(QM_BINARY_DIR "/two-pallbearers.png"); });
    // A negative count means the reference was just written, so there is nothing to compare.
    if (bad < 0) GTEST_SKIP() << "reference rewritten; picture in " QM_BINARY_DIR "/two-pallbearers.png";
    // Up to 12 of the 768 cells may differ, and a failure prints the cells as text.
    EXPECT_LE(bad, 12) << test::CellsToText(cells, CW);
}

}  // namespace
}  // namespace qm::play_test
