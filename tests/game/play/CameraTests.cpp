#include <gtest/gtest.h>

#include "PlayLevel.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/play/camera/CameraController.h"
#include "game/play/camera/SplitScreenDivider.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "support/ScriptedPlayers.h"

namespace qm::play_test {
namespace {

class TeamCameraTest : public PlayLevelTest {
protected:
    // The order matters: the team mode is set before the load so that the level comes up with the
    // right teams, and the carriers are attached last, once the game has started and Teams() can
    // be walked.
    void Start(bool teamMode = false) {
        realCoffin = true;
        GameManager::Instance()->SetIsTeamMode(teamMode);
        LoadLevel(GameMode::LocalMultiplayer);
        Run(1.2f);
        Players()->StartForMobile();
        Run(0.1f);
        for (const Ref<Team>& t : Players()->Teams()) CarryWithStandIns(t.Get());
    }
    // Viewport coordinates run from 0 to 1 across the picture, so a point has to lie at least 2%
    // inside the edges. Only x and y are tested, not the depth.
    static bool InView(Camera* camera, const Vector3& p) {
        const Vector3 v = camera->WorldToViewportPoint(p);
        return v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
    }
};

// Walking the first stretch of road, the rig keeps up with the coffin and
// keeps both pallbearers and the corpse in the picture.
TEST_F(TeamCameraTest, TheCameraFollowsTheCoffinAndFramesBothPallbearers) {
    Start();
    Team* team = FirstTeam();
    ASSERT_EQ(team->GetCameraController(), realCamera.Get());
    EXPECT_EQ(realCamera->FollowTarget(), team->GetCoffin()->transform());
    ScriptedPlayers players;
    // The three gentle legs of the walk take 25 frames each, so the last leg of frames - 75 makes
    // the script exactly as long as the loop below.
    const int frames = static_cast<int>(8.0f / FRAME);
    // Setting off gently, as carriers do, so the corpse stays in the tray.
    for (int side = 0; side < 2; ++side)
        players.Add(InputRoute::Touch, side).Walk(25, 0.2f).Walk(25, 0.4f).Walk(25, 0.6f).Walk(frames - 75, 0.8f);
    players.Arm();
    Camera* camera = realCamera->GetCamera();
    int framed = 0;
    for (int f = 0; f < frames; ++f) {
        host->Step(1, FRAME);
        if (f < 50) continue;  // catching up from the start
        bool all = InView(camera, TeamPallbearer(team, 0)->transform()->position()) &&
                   InView(camera, TeamPallbearer(team, 1)->transform()->position()) &&
                   InView(camera, team->GetCorpse()->Hips()->position());
        framed += all ? 1 : 0;
    }
    // Frames 0 to 49 are skipped, so equality here means that none of the remaining frames lost a
    // pallbearer or the corpse's hips.
    EXPECT_EQ(framed, frames - 50);
    const float coffinX = team->GetCoffin()->transform()->position().x;
    EXPECT_GT(coffinX, 15.0f) << "the pair walked on";
    // The pair is still walking at this point, so the rig may be up to 1.5 units away from the
    // coffin's x plus the offset.
    EXPECT_NEAR(realCamera->transform()->position().x, coffinX + realCamera->FollowTargetOffset().x, 1.5f);
    EXPECT_FALSE(team->GetCorpse()->IsOnGround());
}

TEST_F(TeamCameraTest, TheFollowOffsetIsCorrectedForWideScreensAndAHeightHoldsOneLateFrame) {
    Start();
    const Vector3 coffin = FirstTeam()->GetCoffin()->transform()->position();
    struct Case {
        int width, height;
        float extraX;
    };
    // The extra x is twice the amount by which the aspect ratio exceeds 16:9. 1280x720 is exactly
    // 16:9 and adds nothing; 1440x720 is 2.0, so it adds (2.0 - 1.778) * 2, about 0.444.
    for (Case c : {Case{1280, 720, 0.0f}, Case{1440, 720, (2.0f - 16.0f / 9.0f) * 2.0f}}) {
        Screen::SetResolution(c.width, c.height, false);
        const Vector3 at = realCamera->GetFollowPosition();
        EXPECT_NEAR(at.x - coffin.x, realCamera->FollowTargetOffset().x + c.extraX, 1e-3f) << c.width;
    }
    Screen::SetResolution(1280, 720, false);
    // The override shows in GetFollowPosition at once, before a frame has run; the single step
    // that follows uses it up.
    realCamera->SetOverrideFollowHeight(40.0f);
    EXPECT_EQ(realCamera->GetFollowPosition().y, 40.0f);
    host->Step(1, FRAME);
    EXPECT_NE(realCamera->GetFollowPosition().y, 40.0f) << "the height held for that late frame only";
}

TEST_F(TeamCameraTest, ShakesMoveTheCameraOnlyWhenTheSettingAllows) {
    Start();
    Camera* camera = realCamera->GetCamera();
    // Measured in local space, so that the rig's own following does not count as shaking.
    const Vector3 rest = camera->transform()->localPosition();
    for (int setting : {1, 0}) {
        PlayerPrefs::SetInt(CameraController::CAMERA_SHAKE_SETTING, setting);
        realCamera->DoSmallCameraShake();
        float moved = 0.0f;
        for (int f = 0; f < 10; ++f) {
            host->Step(1, FRAME);
            moved = std::max(moved, (camera->transform()->localPosition() - rest).magnitude());
        }
        if (setting) EXPECT_GT(moved, 0.001f);
        else EXPECT_EQ(moved, 0.0f);
        // Half a second lets the shake die out. The camera must come back exactly to its rest, or
        // the next round, with the setting off, would measure a leftover offset as movement.
        Run(0.5f);
        EXPECT_TRUE(camera->transform()->localPosition() == rest);
    }
    PlayerPrefs::SetInt(CameraController::CAMERA_SHAKE_SETTING, 1);
}

// Team mode: team 0 on the top half with the only listener, team 1 below;
// each half hides the rival's coffin and corpse.
TEST_F(TeamCameraTest, TeamModeSplitsTheScreenAndHidesTheRivalsCoffin) {
    Start(true);
    ASSERT_EQ(Players()->Teams().size(), 2u);
    Team* first = Players()->Teams()[0].Get();
    Team* second = Players()->Teams()[1].Get();
    CameraController* top = first->GetCameraController();
    CameraController* bottom = second->GetCameraController();
    ASSERT_NE(bottom, top);
    EXPECT_EQ(top->gameObject()->name(), "Camera Controller Team 1");
    EXPECT_EQ(bottom->gameObject()->name(), "Camera Controller Team 2");
    // Viewport rectangles start at the bottom left, so y = 0.5 with height 0.5 is the upper half
    // and y = 0 the lower.
    EXPECT_TRUE(top->GetCamera()->rect() == Rect(0, 0.5f, 1, 0.5f));
    EXPECT_TRUE(bottom->GetCamera()->rect() == Rect(0, 0, 1, 0.5f));
    EXPECT_NE(top->GetCamera()->GetComponent<AudioListener>(), nullptr);
    Run(0.1f);
    EXPECT_EQ(bottom->GetCamera()->GetComponent<AudioListener>(), nullptr);
    const auto& hiddenByBottom = bottom->RendererFilter()->RenderersToHide();
    // True when the list holds all renderers under root, those on inactive children included. It
    // stops at the first one missing, and a root without renderers passes.
    auto hides = [](const std::vector<Ref<Renderer>>& list, GameObject* root) {
        for (Renderer* r : root->GetComponentsInChildren<Renderer>(true)) {
            bool found = false;
            for (const Ref<Renderer>& h : list) found = found || h.Get() == r;
            if (!found) return false;
        }
        return true;
    };
    EXPECT_TRUE(hides(hiddenByBottom, first->GetCoffin()->gameObject()));
    EXPECT_TRUE(hides(hiddenByBottom, first->GetCorpse()->gameObject()));
    EXPECT_TRUE(hides(top->RendererFilter()->RenderersToHide(), second->GetCoffin()->gameObject()));
}

}  // namespace
}  // namespace qm::play_test

namespace qm::play_test {
namespace {

TEST(SplitScreenDivider, MarkersSpanTheStripsLeftHalfFromLevelStartToEnd) {
    struct Case {
        float from, to, coffinX, expected;
    };
    const float w = 400.0f;
    // With a strip 400 wide the marker runs from -200 to 0: halfway along the level, at 50 of 100,
    // it stands at -200 + 0.5 * 200 = -100. Positions outside the level are clamped to the ends
    // (-20 gives -200, 130 gives 0), and a level of no length, 10 to 10, puts the marker at the
    // start instead of dividing by zero.
    for (Case c : {Case{0, 100, -20, -200}, Case{0, 100, 0, -200}, Case{0, 100, 50, -100}, Case{0, 100, 100, 0},
                   Case{0, 100, 130, 0}, Case{10, 10, 50, -200}}) {
        EXPECT_FLOAT_EQ(SplitScreenDivider::MarkerX(FloatRange(c.from, c.to), c.coffinX, w), c.expected) << c.coffinX;
    }
}

}  // namespace
}  // namespace qm::play_test
