// The desktop menus over the real level: main menu, local play, pause and
// settings, driven by keys as a player drives them.
#include "MenuFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Toggle.h"
#include "game/ui/Menus.h"
#include "game/ui/UIFadeOverlay.h"

namespace qm::ui_test {
namespace {

TEST_F(MenuTest, TheLevelOpensOnTheMainMenuWithItsFirstButtonSelected) {
    ASSERT_NE(Ui(), nullptr);
    EXPECT_TRUE(Shown("Main Menu"));
    // Hidden panels stay findable, so they are judged by their CanvasGroup; the prompt and the
    // banner below are switched on and off as whole objects instead.
    for (const char* p : {"Local Play Menu", "Remote Play Menu", "How To Play Screen", "Pause Menu", "Settings Menu"})
        EXPECT_TRUE(Hidden(p)) << p;
    EXPECT_EQ(Selected(), Find("Main Menu/Play"));
    EXPECT_FALSE(Find("Join Prompt")->activeSelf());
    EXPECT_FALSE(Find("Victory Banner")->activeSelf());
    EXPECT_EQ(TextOf("Version"), "v" + Platform::Version());
    EXPECT_TRUE(Platform::IsCursorVisible());
}

TEST_F(MenuTest, KeysTakeThePlayerFromTheMainMenuIntoTheJoiningPhase) {
    // Return goes to whatever is selected, and a freshly opened level selects Play.
    Press(KeyCode::Return);  // Play
    EXPECT_TRUE(Hidden("Main Menu"));
    EXPECT_TRUE(Shown("Local Play Menu"));
    EXPECT_EQ(Selected(), Find("Local Play Menu/Difficulty Selector/Name"));
    // The selector itself is selected, so the arrow changes the difficulty instead of moving the
    // selection. One step up from Normal reaches Hard.
    Press(KeyCode::RightArrow);
    EXPECT_EQ(GameManager::Instance()->DifficultyMode(), DifficultyMode::Hard);
    EXPECT_EQ(TextOf("Local Play Menu/Difficulty Selector/Name"), GameManager::GetDifficultyModeName(DifficultyMode::Hard));
    EXPECT_EQ(TextOf("Local Play Menu/Description"), GameManager::GetDifficultyModeDescription(DifficultyMode::Hard));
    Press(KeyCode::DownArrow);  // past the locked race-mode box
    EXPECT_EQ(Selected(), Find("Local Play Menu/Start"));
    Press(KeyCode::Return);
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::LocalMultiplayer);
    EXPECT_FALSE(GameManager::Instance()->IsTeamMode()) << "the demo's race-mode box is off and locked";
    // The click happens inside Press, which steps two frames in all, so part of the 0.3 s may be
    // gone already; the bound leaves 0.05 s for that.
    EXPECT_GT(Players()->JoinCooldown(), 0.25f) << "0.3 s, less the frames since the click";
    EXPECT_TRUE(Hidden("Local Play Menu"));
    EXPECT_TRUE(Find("Join Prompt")->activeSelf());
    EXPECT_FALSE(Find("Version")->activeSelf());
    EXPECT_EQ(Players()->Teams().size(), 1u);
    Frame();
    EXPECT_FALSE(Platform::IsCursorVisible()) << "no panel takes input";
    // Escape before the start goes back to the main menu.
    Press(KeyCode::Escape);
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::None);
    EXPECT_TRUE(Shown("Main Menu"));
}

TEST_F(MenuTest, TheLocalPlayMenuShowsTheDifficultyChosenBefore) {
    // Set before the reload, so the new menu has to fill its label from the GameManager at its
    // start and not from a change made in the selector.
    GameManager::Instance()->SetDifficultyMode(DifficultyMode::Easy);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
    Run(0.1f);
    EXPECT_EQ(TextOf("Local Play Menu/Difficulty Selector/Name"), GameManager::GetDifficultyModeName(DifficultyMode::Easy));
    auto* race = Find("Local Play Menu/Race Mode Row/Race Mode")->GetComponent<Toggle>();
    EXPECT_FALSE(race->interactable());
    EXPECT_TRUE(Find("Local Play Menu/Race Mode Disabled")->activeSelf());
}

TEST_F(MenuTest, CyclingTheDifficultyStopsAtTheEndsAndStillPlaysItsSound) {
    struct Case { DifficultyMode from; int direction; DifficultyMode to; };
    // The first two cases push past an end and must stay where they are; the other two step from
    // Normal, which has one neighbour on each side.
    const Case cases[] = {{DifficultyMode::Hard, 1, DifficultyMode::Hard}, {DifficultyMode::Easy, -1, DifficultyMode::Easy},
                          {DifficultyMode::Normal, -1, DifficultyMode::Easy}, {DifficultyMode::Normal, 1, DifficultyMode::Hard}};
    auto* menu = Find("Local Play Menu")->GetComponent<LocalPlayMenu>();
    for (const Case& c : cases) {
        GameManager::Instance()->SetDifficultyMode(c.from);
        // Starts after the setup call and anew for each case, so only a line logged by this
        // CycleDifficultyMode call counts, even when the mode stays the same.
        LogCapture log;
        menu->CycleDifficultyMode(c.direction);
        EXPECT_EQ(GameManager::Instance()->DifficultyMode(), c.to);
        EXPECT_TRUE(log.Contains("New difficulty mode: ")) << static_cast<int>(c.from);
        EXPECT_EQ(TextOf("Local Play Menu/Difficulty Selector/Name"), GameManager::GetDifficultyModeName(c.to));
    }
}

TEST_F(MenuTest, EscapePausesAStartedGameAndTheSettingsReturnToThePauseMenu) {
    // Click invokes the button's event directly, so neither a selection nor a frame is needed
    // between the two steps.
    Click("Main Menu/Play");
    Click("Local Play Menu/Start");
    // Escape pauses only a started game; during joining it goes back to the main menu instead.
    Players()->StartGame();
    ASSERT_TRUE(Level()->HasGameStarted());
    Press(KeyCode::Escape);
    EXPECT_TRUE(GameManager::Instance()->IsGamePaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("Pause Menu"));
    EXPECT_TRUE(Find("Guard")->activeSelf());
    EXPECT_EQ(Selected(), Find("Pause Menu/Continue"));

    // A stray main-menu request during play changes nothing, not even the guard.
    Ui()->SetMainMenuVisible(true);
    EXPECT_TRUE(Hidden("Main Menu"));
    EXPECT_TRUE(Find("Guard")->activeSelf());

    Click("Pause Menu/Settings");
    EXPECT_TRUE(Shown("Settings Menu"));
    EXPECT_TRUE(Hidden("Pause Menu")) << "out of reach under the settings";
    // The settings can be opened from two menus, and Back must return to the one they came from,
    // here the pause menu.
    Click("Settings Menu/Back");
    EXPECT_TRUE(Hidden("Settings Menu"));
    EXPECT_TRUE(Shown("Pause Menu"));
    // Coming back has to select Continue again, or the Return below would go to another control or
    // to none.
    EXPECT_EQ(Selected(), Find("Pause Menu/Continue"));
    EXPECT_TRUE(Hidden("Main Menu"));

    // The time scale is still 0 here, so handling the key must not depend on scaled time passing.
    Press(KeyCode::Return);  // Continue
    EXPECT_FALSE(GameManager::Instance()->IsGamePaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Hidden("Pause Menu"));
    EXPECT_FALSE(Find("Guard")->activeSelf());
}

TEST_F(MenuTest, BackToTheMenuFromThePauseMenuReloadsTheLevelAtItsStart) {
    Click("Main Menu/Play");
    Click("Local Play Menu/Start");
    Players()->StartGame();
    // Any value other than the -1 expected at the end, so that the reset can be seen.
    PlayerManager::RestartCheckpointIndex = 1;
    GameManager::Instance()->SetGamePaused(true);
    Click("Pause Menu/Back To Menu");
    Frame();
    EXPECT_EQ(PlayerManager::RestartCheckpointIndex, -1);
    EXPECT_EQ(GameManager::Instance()->GameMode(), GameMode::None);
    // The time scale is global and outlives the scene; left at 0 it would keep the reloaded level
    // frozen.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Gives the reloaded level the same 0.1 s as SetUp does to open its menu.
    Run(0.1f);
    ASSERT_NE(Ui(), nullptr);
    EXPECT_FALSE(Level()->HasGameStarted());
    EXPECT_TRUE(Shown("Main Menu"));
}

TEST_F(MenuTest, SettingsFromTheMainMenuAndBack) {
    Click("Main Menu/Settings");
    EXPECT_TRUE(Hidden("Main Menu"));
    EXPECT_TRUE(Shown("Settings Menu"));
    EXPECT_EQ(Selected(), Find("Settings Menu/Back"));
    // Back is the selected control, so Return leaves the settings.
    Press(KeyCode::Return);
    EXPECT_TRUE(Hidden("Settings Menu"));
    EXPECT_TRUE(Shown("Main Menu"));
    // The pause menu also leads to the settings, so Back must not open it when the main menu was
    // the starting point.
    EXPECT_TRUE(Hidden("Pause Menu"));
}

TEST_F(MenuTest, TheHowToPlayScreenMovesTheCameraAndComesBack) {
    Click("Main Menu/How To Play");
    EXPECT_TRUE(Shown("How To Play Screen"));
    EXPECT_TRUE(camera->IsShowingHowToPlayScreen());
    Press(KeyCode::Return);  // Back
    EXPECT_FALSE(camera->IsShowingHowToPlayScreen());
    EXPECT_TRUE(Shown("Main Menu"));
}

TEST_F(MenuTest, TheCheatLineFadesOutInFiveSeconds) {
    Ui()->ShowCheatText("Immune corpse");
    EXPECT_EQ(TextOf("Cheat Text"), "Immune corpse");
    EXPECT_EQ(Find("Cheat Text")->GetComponent<Text>()->color().a, 1.0f);
    // Half of the five seconds leaves an alpha of 1 - 2.5 / 5 = 0.5; the tolerance takes up the
    // rounding to whole frames.
    Run(2.5f);
    EXPECT_NEAR(Find("Cheat Text")->GetComponent<Text>()->color().a, 0.5f, 0.02f);
    // 2.5 + 2.6 = 5.1 s, just past the end, where the alpha must rest at exactly 0 and not run on
    // below it.
    Run(2.6f);
    EXPECT_EQ(Find("Cheat Text")->GetComponent<Text>()->color().a, 0.0f);
}

TEST_F(MenuTest, TheCreditsButtonFadesOutThenLoadsTheCreditsScene) {
    Click("Main Menu/Credits");
    UIFadeOverlay* fade = UIFadeOverlay::Instance();
    ASSERT_NE(fade, nullptr);
    // The click only prepares the fade: the overlay exists but is still clear, and darkening
    // starts with the next frame. The old scene stays active while the fade runs.
    EXPECT_EQ(fade->Alpha(), 0.0f);
    Frame();
    EXPECT_TRUE(fade->IsBusyFading());
    EXPECT_EQ(ActiveSceneName(), "Demo Level");
    Run(1.0f);
    EXPECT_EQ(ActiveSceneName(), "Credits Scene");
}

TEST_F(MenuTest, TheLinksOpenOurAddressesInTheBrowser) {
    std::vector<std::string> opened;
    // Takes the place of the real opener, so no browser starts; it notes the address and reports
    // success.
    Platform::SetUrlOpenerForTesting([&](const std::string& url) { opened.push_back(url); return true; });
    Click("Main Menu/Wishlist");
    Click("Main Menu/Community");
    // The recorder holds a reference to the local vector, so it has to be removed before the test
    // returns.
    Platform::SetUrlOpenerForTesting({});
    // Comparing whole vectors checks the order too, and that each click opened exactly one
    // address.
    EXPECT_EQ(opened, (std::vector<std::string>{MainMenu::STORE_PAGE_URL, MainMenu::COMMUNITY_CHAT_URL}));
}

}  // namespace
}  // namespace qm::ui_test
