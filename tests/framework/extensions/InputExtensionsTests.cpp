/*
 * Injects key, mouse and scroll events, advances the input system by a frame and checks what the
 * helpers report for that frame. An injected event becomes visible at the next Frame(), so the
 * number of frames between injections decides what counts as pressed or released now. The ray test
 * also starts an engine host, since it needs a camera and colliders.
 */
#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/InputExtensions.h"

namespace qm {
namespace {

using IE = InputExtensions;

struct InputExtensionsTest : ::testing::Test {
    // Input state is static and outlives a test. Resetting on both sides keeps held keys from
    // leaking in or out.
    void SetUp() override { InputSystem::Reset(); }
    void TearDown() override { InputSystem::Reset(); }
    static void Frame() { InputSystem::Update(); }
    static const Keyboard& Kb() { return InputSystem::keyboard(); }
};

TEST_F(InputExtensionsTest, DigitKeys) {
    EXPECT_EQ(IE::FindDigitKey(Kb(), 0, false), KeyCode::Alpha0);
    EXPECT_EQ(IE::FindDigitKey(Kb(), 7, false), KeyCode::Alpha7);
    // With the flag set the range is 1 to 10 and 10 maps to the 0 key. Without it the range is 0
    // to 9. The four pairs below are the values just outside those two ranges.
    EXPECT_EQ(IE::FindDigitKey(Kb(), 10, true), KeyCode::Alpha0);
    EXPECT_EQ(IE::FindDigitKey(Kb(), 9, true), KeyCode::Alpha9);
    for (auto [digit, ten] : {std::pair{10, false}, std::pair{0, true}, std::pair{-1, false}, std::pair{11, true}}) {
        try {
            IE::FindDigitKey(Kb(), digit, ten);
            ADD_FAILURE() << digit;
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "digit");
        }
    }
}

TEST_F(InputExtensionsTest, CombinationPressedInOneOrderOnly) {
    // Either Control key satisfies the modifier; this test uses the right one first and the left
    // one later.
    InputInjection::InjectKey(KeyCode::RightControl, true);
    Frame();
    EXPECT_TRUE(IE::IsModifierPressed(Kb(), ModifierKey::Control));
    EXPECT_TRUE(IE::IsModifierPressed(Kb(), ModifierKey::ControlOrCommand));
    EXPECT_FALSE(IE::IsModifierPressed(Kb(), ModifierKey::Shift));
    InputInjection::InjectKey(KeyCode::S, true);
    Frame();
    // The modifier was already down when S went down in this frame, which is the order that counts
    // as pressing the combination.
    EXPECT_TRUE(IE::WasCombinationPressedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));
    EXPECT_TRUE(IE::IsCombinationPressed(Kb(), ModifierKey::Control, KeyCode::S));
    Frame();
    EXPECT_FALSE(IE::WasCombinationPressedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));  // one frame only

    // Control pressed while S is already held does not count.
    InputInjection::InjectKey(KeyCode::RightControl, false);
    // S is left held from here on, so the next Control press comes second.
    Frame();
    InputInjection::InjectKey(KeyCode::LeftControl, true);
    Frame();
    EXPECT_TRUE(IE::WasModifierPressedThisFrame(Kb(), ModifierKey::Control));
    EXPECT_FALSE(IE::WasCombinationPressedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));
}

TEST_F(InputExtensionsTest, CombinationReleasedInEitherOrder) {
    InputInjection::InjectKey(KeyCode::LeftControl, true);
    InputInjection::InjectKey(KeyCode::S, true);
    Frame();
    InputInjection::InjectKey(KeyCode::LeftControl, false);
    Frame();
    EXPECT_TRUE(IE::WasModifierReleasedThisFrame(Kb(), ModifierKey::Control));
    // Letting go of one key is enough, provided the other was part of the combination. Here
    // Control goes up while S is still held.
    EXPECT_TRUE(IE::WasCombinationReleasedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));
    Frame();
    EXPECT_FALSE(IE::WasCombinationReleasedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));
    // S has been held all along, so pressing Control again restores the combination, and this time
    // S is the key released.
    InputInjection::InjectKey(KeyCode::LeftControl, true);
    Frame();
    InputInjection::InjectKey(KeyCode::S, false);
    Frame();
    EXPECT_TRUE(IE::WasCombinationReleasedThisFrame(Kb(), ModifierKey::Control, KeyCode::S));
    EXPECT_THROW(IE::IsModifierPressed(Kb(), static_cast<ModifierKey>(6)), ArgumentOutOfRangeException);
}

TEST_F(InputExtensionsTest, MouseMovementAndScrolling) {
    const Mouse& mouse = InputSystem::mouse();
    InputInjection::InjectMouseMove(Vector2(100, 50));
    Frame();
    // The first move got a frame of its own, so the delta covers the second one alone: 130 - 100
    // and 40 - 50.
    InputInjection::InjectMouseMove(Vector2(130, 40));
    Frame();
    EXPECT_EQ(IE::GetPosition(mouse), Vector2(130, 40));
    EXPECT_EQ(IE::GetPositionDelta(mouse), Vector2(30, -10));
    // With no scrolling, neither direction may report true.
    EXPECT_FALSE(IE::HasScrolled(mouse, ScrollWheelDirection::Down));
    EXPECT_FALSE(IE::HasScrolled(mouse, ScrollWheelDirection::Up));
    InputInjection::InjectScroll(Vector2(0, 2));
    Frame();
    EXPECT_TRUE(IE::HasScrolledUp(mouse));
    EXPECT_EQ(IE::GetScrollwheelDelta(mouse), 2.0f);
    EXPECT_FALSE(IE::HasScrolled(mouse, ScrollWheelDirection::Down));
}

TEST_F(InputExtensionsTest, ExclusiveActionMap) {
    InputActionAsset* asset = InputActionAsset::CreateProjectWideDefault();
    InputActionAsset::SetProjectWide(asset);
    asset->Enable();
    InputActionMap* ui = asset->FindActionMap("UI");
    InputActionMap* player = asset->FindActionMap("Player");
    // Enabling one map exclusively switches off the other map of the asset, which Enable() had
    // turned on.
    IE::EnableExclusive(ui);
    EXPECT_TRUE(ui->enabled());
    EXPECT_FALSE(player->enabled());
    InputActionMap stranger("Other");
    // This map belongs to no asset, yet both maps of the project-wide asset go off. The call
    // therefore reaches beyond the maps that share an asset with its argument.
    IE::EnableExclusive(&stranger);
    EXPECT_FALSE(ui->enabled());
    EXPECT_FALSE(player->enabled());
}

TEST_F(InputExtensionsTest, MouseRaysThroughTheMainCamera) {
    EngineTestHost host{test::Headless()};
    Screen::SetResolution(800, 600, false);
    InputInjection::InjectMouseMove(Vector2(400, 300));  // the screen centre
    Frame();
    // No camera exists yet, and the missing main camera is reported as a null argument. The tag
    // set below is what makes the new camera the main one.
    EXPECT_THROW(IE::GetWorldPosition(InputSystem::mouse()), ArgumentNullException);
    GameObject* g = GameObject::Create("camera");
    g->SetTag(Camera::MAIN_CAMERA_TAG);
    g->transform()->SetPosition(Vector3(2, 3, -10));
    g->AddComponent<Camera>();
    // The ray through the screen centre follows the camera's axis, so x and y equal the camera's
    // own 2 and 3.
    const Vector3 world = IE::GetWorldPosition(InputSystem::mouse());
    EXPECT_NEAR(world.x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    Vector3 point;
    ASSERT_TRUE(IE::PlaneRaycast(InputSystem::mouse(), Plane(Vector3::back, Vector3(0, 0, 5)), point));
    EXPECT_NEAR(point.z, 5.0f, 1e-4f);
    test::MakeBox("target", Vector3(2, 3, 0), Vector3::one, 4);
    RaycastHit hit;
    EXPECT_TRUE(IE::Raycast(InputSystem::mouse(), hit, 1 << 4));
    EXPECT_EQ(hit.collider->gameObject()->name(), "target");
    EXPECT_FALSE(IE::Raycast(InputSystem::mouse(), 1 << 5));
    // The box's front face is at z -0.5, about 9.5 ahead of the camera, so a limit of 5 stops
    // short although the layer matches.
    EXPECT_FALSE(IE::Raycast(InputSystem::mouse(), hit, 5.0f, 1 << 4, QueryTriggerInteraction::UseGlobal));
}

}  // namespace
}  // namespace qm
