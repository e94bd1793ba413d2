/*
 * Runs the game manager, the level and its teams through short sessions, from a fresh level to
 * failure, victory or a change of scene, and checks the state left behind. Tests that need a level
 * call LoadLevel first, then Players()->StartForMobile() where play must be running, then advance
 * time with host->Step or Run. What the menus, prompts and music were told is read from
 * presentation: visible is looked up by name, and calls is a running list that tests clear before
 * a step they want to see alone. The GameManager instance, its failure count and
 * PlayerManager::RestartCheckpointIndex outlive a level load, so the order of steps inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include "PlayLevel.h"
#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "game/mobile/MobileBack.h"
#include "game/play/session/DemoBuildVisibility.h"
#include "game/play/session/DeparentOnStart.h"
#include "game/play/session/DestroyOnStart.h"
#include "game/play/session/GraveTrigger.h"

namespace qm::play_test {
namespace {

TEST(GameManagerTest, DifficultyTextsAndTheLevelScene) {
    // The mode is a plain int so that the table can also hold values outside the enum. 3 and -1
    // are cast like the others and must give empty texts and one allowed fall instead of failing.
    struct Case {
        int mode;
        const char* name;
        const char* description;
        int falls;
    } cases[] = {
        {0, "悠闲散步", "允许落地三次，设有检查点", 3},
        {1, "送葬之旅", "允许落地一次，设有检查点", 1},
        {2, "万劫不复", "允许落地一次，无检查点", 1},
        {3, "", "", 1},
        {-1, "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(GameManager::GetDifficultyModeName(static_cast<DifficultyMode>(c.mode)), c.name);
        EXPECT_EQ(GameManager::GetDifficultyModeDescription(static_cast<DifficultyMode>(c.mode)), c.description);
        EXPECT_EQ(GameManager::GetAllowedFalls(static_cast<DifficultyMode>(c.mode)), c.falls);
    }
    EXPECT_EQ(GameManager::GetLevelSceneName(), "Demo Level");
}

using GameManagerLevelTest = PlayLevelTest;

// The pointer taken before LoadLevel must still be the instance afterwards: a load changes the
// difficulty on the existing manager and does not build a second one.
TEST_F(GameManagerLevelTest, TheManagerIsPersistentNamedAndStartsOnNormal) {
    GameManager* game = GameManager::Instance();
    EXPECT_EQ(game->gameObject()->name(), "Game Manager");
    EXPECT_EQ(game->DifficultyMode(), DifficultyMode::Normal);
    LoadLevel(GameMode::LocalMultiplayer, DifficultyMode::Easy);
    EXPECT_EQ(GameManager::Instance(), game);
    EXPECT_EQ(game->DifficultyMode(), DifficultyMode::Easy);
}

// The steps build on each other: None to None, then into a game, then out again. The failure added
// in the first part is still counted when the last part checks that leaving a game clears it.
TEST_F(GameManagerLevelTest, ModeChangesDriveTheMenusTheFailureCountAndTheTeams) {
    LoadLevel(GameMode::LocalMultiplayer);
    GameManager* game = GameManager::Instance();
    ASSERT_EQ(Players()->Teams().size(), 1u);

    // None to None: no menu changes, nothing cleared, but the teams go.
    game->SetGameMode(GameMode::None);
    // Cleared after the first switch to None, which leaves a running game and so does touch the
    // menus. The failure is also added after that switch, because leaving a game sets the count
    // back to 0 and the check for 1 below would not hold.
    presentation.calls.clear();
    game->AddFailure();
    game->SetGameMode(GameMode::None);
    // Only the teams' split-screen divider, which destroying teams hides.
    EXPECT_EQ(presentation.calls, std::vector<std::string>{"divider off"});
    EXPECT_EQ(game->NumFailures(), 1);
    EXPECT_TRUE(Players()->Teams().empty());

    // Into a game: the menus hide and the join prompt shows.
    game->SetGameMode(GameMode::LocalMultiplayer);
    // These lookups use the index operator, which gives false for a name that was not there
    // before, so a false here means hidden or not shown so far.
    EXPECT_FALSE(presentation.visible["main menu"]);
    EXPECT_FALSE(presentation.visible["local play"]);
    EXPECT_FALSE(presentation.visible["version"]);
    EXPECT_TRUE(presentation.visible["join prompt"]);
    EXPECT_FALSE(presentation.visible["start prompt"]);
    EXPECT_TRUE(presentation.Called("clear selection"));
    EXPECT_EQ(Players()->Teams().size(), 1u);

    // Leaving it: the main menu, a new face order, no failures.
    const std::vector<int> faces = PlayerManager::PallbearerFaceAssignments;
    bool reshuffled = false;
    // A shuffle can return the order it started from, so one round could fail by chance. Up to
    // eight rounds of entering and leaving are tried, and the loop ends at the first order that
    // differs.
    for (int i = 0; i < 8 && !reshuffled; ++i) {
        game->SetGameMode(GameMode::LocalMultiplayer);
        game->SetGameMode(GameMode::None);
        reshuffled = PlayerManager::PallbearerFaceAssignments != faces;
    }
    EXPECT_TRUE(reshuffled);
    EXPECT_TRUE(presentation.visible["main menu"]);
    EXPECT_TRUE(presentation.visible["version"]);
    EXPECT_FALSE(presentation.visible["join prompt"]);
    EXPECT_EQ(game->NumFailures(), 0);
}

TEST_F(GameManagerLevelTest, PausingStopsTimeAndShowsThePauseMenu) {
    LoadLevel(GameMode::LocalMultiplayer);
    GameManager* game = GameManager::Instance();
    game->SetGamePaused(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(presentation.visible["pause"]);
    EXPECT_FALSE(presentation.visible["settings"]);
    EXPECT_TRUE(presentation.Called("open sound"));
    // Without this the checks after unpausing would also search the calls made while pausing, and
    // an early "clear selection" could pass for the one expected on resume.
    presentation.calls.clear();
    game->SetGamePaused(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(presentation.visible["pause"]);
    EXPECT_TRUE(presentation.Called("close sound"));
    EXPECT_TRUE(presentation.Called("clear selection"));
}

// Stands in for the phone's back handling and only counts the calls, so a case can tell a back
// request (1) from a press that was ignored or handled as a pause (0).
struct CountingBack : BackKeyHandler {
    int backs = 0;
    void Back() override { ++backs; }
};

// The per-frame back and pause handling, from the keys and pads as pressed.
TEST_F(GameManagerLevelTest, EscapeAndPadButtonsPauseGoBackOrLeaveByState) {
    // Each row is one press and its whole result. On the phone, Escape goes to the back handler
    // and the pad's Start does nothing; off the phone, either one pauses a started game. Escape
    // before the start neither pauses nor calls the handler but drops the mode to None, which
    // brings up the main menu.
    struct Case {
        const char* name;
        bool phone;
        bool started;
        bool escape;        // else the pad's Start button
        int backs;
        bool paused;
        GameMode mode;
    } cases[] = {
        {"phone escape", true, true, true, 1, false, GameMode::LocalMultiplayer},
        {"phone pad start", true, true, false, 0, false, GameMode::LocalMultiplayer},
        {"escape in play", false, true, true, 0, true, GameMode::LocalMultiplayer},
        {"pad start in play", false, true, false, 0, true, GameMode::LocalMultiplayer},
        {"escape before the start", false, false, true, 0, false, GameMode::None},
    };
    const int32_t pad = InputInjection::AddVirtualGamepad("Pad");
    CountingBack back;
    MobileBack::Handler = &back;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.backs = 0;
        LoadLevel(GameMode::LocalMultiplayer);
        // Done while MobileInput::Enabled is still false, so every case starts from the same setup
        // and the phone flag only affects the press that follows.
        if (c.started) Players()->StartForMobile();
        MobileInput::Enabled = c.phone;
        // Loading and starting the level may already have set entries. Emptying the map means that
        // "main menu" can be true below only if the press showed it.
        presentation.visible.clear();
        if (c.escape) InputInjection::InjectKey(KeyCode::Escape, true);
        else InputInjection::InjectGamepadButton(pad, GamepadButton::Start, true);
        // The key is held for one frame and released for the next, so that the following case
        // begins with nothing pressed and its own press counts as a new one.
        host->Step(1, FRAME);
        if (c.escape) InputInjection::InjectKey(KeyCode::Escape, false);
        else InputInjection::InjectGamepadButton(pad, GamepadButton::Start, false);
        host->Step(1, FRAME);
        EXPECT_EQ(back.backs, c.backs);
        EXPECT_EQ(GameManager::Instance()->IsGamePaused(), c.paused);
        EXPECT_EQ(GameManager::Instance()->GameMode(), c.mode);
        if (c.mode == GameMode::None) {
            EXPECT_TRUE(presentation.visible["main menu"]);
        }
        // The manager and the time scale are shared between cases. Left paused, the next level
        // would start with time standing still.
        GameManager::Instance()->SetGamePaused(false);
        MobileInput::Enabled = false;
    }
    // The handler is a plain pointer to the local object above, so it must be taken back before
    // the function returns and that object goes away.
    MobileBack::Handler = nullptr;
    InputInjection::RemoveVirtualGamepad(pad);
}

// ---- level start and placement -----------------------------------------------------

TEST_F(PlayLevelTest, ALevelBuildsOneTeamAtTheStart) {
    LoadLevel(GameMode::LocalMultiplayer);
    ASSERT_EQ(Players()->Teams().size(), 1u);
    Team* team = FirstTeam();
    EXPECT_EQ(team->gameObject()->name(), "Team 1");
    EXPECT_EQ(team->TeamIndex(), 0);
    // -1 stands for the level start, that is, no checkpoint reached; 0 is already the first
    // checkpoint.
    EXPECT_EQ(team->CurrentCheckpointIndex(), -1);
    EXPECT_EQ(team->GetCoffin(), coffin.Get());
    EXPECT_EQ(team->GetCameraController(), camera.Get());
    EXPECT_EQ(camera->team.Get(), team);
    EXPECT_FALSE(camera->startedAtCheckpoint);
    EXPECT_TRUE(coffin->transform()->position() == Vector3(0, 1, 0));
    ASSERT_NE(TeamCorpse(team), nullptr);
    EXPECT_EQ(TeamCorpse(team)->GetTeam(), team);
    ASSERT_EQ(team->Pallbearers().size(), 2u);
    StandInPallbearer* left = TeamPallbearer(team, 0);
    StandInPallbearer* right = TeamPallbearer(team, 1);
    EXPECT_EQ(left->gameObject()->name(), "Team 1 - Left Pallbearer");
    EXPECT_EQ(right->gameObject()->name(), "Team 1 - Right Pallbearer");
    EXPECT_EQ(left->PlayerIndex(), 0);
    EXPECT_EQ(right->PlayerIndex(), 1);
    EXPECT_EQ(left->faceOverride, -1);
    EXPECT_EQ(left->OtherPallbearer(), right);
    EXPECT_EQ(right->OtherPallbearer(), left);
    // On the ground under the coffin's spawn points.
    EXPECT_NEAR(left->transform()->position().x, -1.2f, 1e-4f);
    EXPECT_NEAR(left->transform()->position().y, 0.0f, 1e-4f);
    EXPECT_EQ(Players()->AllPallbearers().size(), 2u);
    EXPECT_FALSE(Level()->HasGameStarted());
    // The level's player triggers registered themselves when they started.
    EXPECT_EQ(Level()->PlayerTriggers().size(), 4u);
}

// The coffin is placed 1 above the ground and the pallbearers 1.2 to either side of it. For
// restart index 1 the hill is 2 high at x = 61, so the coffin goes to (61, 3) and the right
// pallbearer to (62.2, 2). An index outside the list, such as 7 or -5, is stored as -1. On Hard
// the index is kept although the coffin stays at (0, 1).
TEST_F(PlayLevelTest, ATeamRestartsAtItsCheckpointUnlessHard) {
    struct Case {
        const char* name;
        DifficultyMode difficulty;
        int restart;
        int teamIndex;
        Vector3 coffinAt;
        bool atCheckpoint;
    } cases[] = {
        {"normal, second checkpoint on the hill", DifficultyMode::Normal, 1, 1, {61, 3, 0}, true},
        {"easy, first checkpoint", DifficultyMode::Easy, 0, 0, {27, 1, 0}, true},
        {"hard keeps the level start but records the index", DifficultyMode::Hard, 1, 1, {0, 1, 0}, false},
        {"an index beyond the list is the level start", DifficultyMode::Normal, 7, -1, {0, 1, 0}, false},
        {"a negative index is the level start", DifficultyMode::Normal, -5, -1, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(GameMode::LocalMultiplayer, c.difficulty, c.restart);
        Team* team = FirstTeam();
        ASSERT_NE(team, nullptr);
        EXPECT_EQ(team->CurrentCheckpointIndex(), c.teamIndex);
        const Vector3 at = coffin->transform()->position();
        EXPECT_NEAR(at.x, c.coffinAt.x, 1e-3f);
        EXPECT_NEAR(at.y, c.coffinAt.y, 1e-3f);
        EXPECT_EQ(camera->startedAtCheckpoint, c.atCheckpoint);
        // The pallbearers stand on the ground beside the placed coffin.
        EXPECT_NEAR(TeamPallbearer(team, 1)->transform()->position().x, c.coffinAt.x + 1.2f, 1e-3f);
        EXPECT_NEAR(TeamPallbearer(team, 1)->transform()->position().y, c.coffinAt.y - 1.0f, 1e-3f);
    }
}

TEST_F(PlayLevelTest, StartingTheGameStartsEveryoneAndHardDisablesTheCheckpoints) {
    for (DifficultyMode difficulty : {DifficultyMode::Normal, DifficultyMode::Hard}) {
        SCOPED_TRACE(static_cast<int>(difficulty));
        LoadLevel(GameMode::LocalMultiplayer, difficulty);
        int raised = 0;
        // Subscribed after the load, because each load brings a new level, and before
        // StartForMobile, which raises the event before it returns: the count is checked without a
        // frame in between.
        Level()->OnGameStarted.Subscribe([&raised] { ++raised; });
        presentation.calls.clear();
        Players()->StartForMobile();
        EXPECT_TRUE(Level()->HasGameStarted());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(coffin->gameStarts, 1);
        EXPECT_EQ(camera->followTarget.Get(), coffin->transform());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(TeamPallbearer(FirstTeam(), i)->gameStarts, 1);
            EXPECT_TRUE(TeamPallbearer(FirstTeam(), i)->HasAssignedPlayer());
            EXPECT_EQ(TeamPallbearer(FirstTeam(), i)->clearedInputs, 1);
        }
        EXPECT_TRUE(presentation.Called("music started"));
        EXPECT_FALSE(presentation.visible["start prompt"]);
        EXPECT_FALSE(presentation.visible["join prompt"]);
        const bool hard = difficulty == DifficultyMode::Hard;
        // On Hard both parts of a checkpoint go: its trigger, so it cannot be claimed, and its
        // first child, the object that carries the bell. On Normal both must stay on.
        for (const Ref<Checkpoint>& c : Level()->Checkpoints()) {
            EXPECT_EQ(c->TriggerCollider()->enabled(), !hard);
            EXPECT_EQ(c->transform()->GetChild(0)->gameObject()->activeSelf(), !hard);
        }
        host->Step(1, FRAME);
        // The camera follows the pallbearers' height plus 1.5.
        EXPECT_NEAR(camera->overrideHeight, 1.5f, 1e-4f);
    }
}

TEST_F(PlayLevelTest, GroundQueriesSeeOnlyTheGroundLayer) {
    LoadLevel(GameMode::None);
    struct Case {
        float x;
        float height;
        float angle;
    } cases[] = {
        {10, 0, 0}, {30, 0, 0}, {46, 1, 9.4623f}, {61, 2, 0}, {75, 1, 11.3099f}, {100, 0, 0}, {500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(LevelManager::GetGroundHeight(Vector3(c.x, 0, 0), 20.0f), c.height, 1e-3f);
        EXPECT_NEAR(LevelManager::GetGroundAngle(Vector3(c.x, 0, 0), 20.0f), c.angle, 1e-2f);
    }
    // Cast from below the surface: nothing under it.
    EXPECT_EQ(LevelManager::GetGroundHeight(Vector3(61, 0, 0), 0.0f), 0.0f);
}

// ---- checkpoints ---------------------------------------------------------------------

TEST_F(PlayLevelTest, WalkingPallbearersClaimEachCheckpointOnceAndRingItsBell) {
    LoadLevel(GameMode::LocalMultiplayer);
    Players()->StartForMobile();
    Team* team = FirstTeam();
    // The override makes both bodies walk at full speed without a device or scripted player, so
    // the test depends only on the triggers they cross.
    for (int i = 0; i < 2; ++i) TeamPallbearer(team, i)->moveInputOverride = 1.0f;
    Checkpoint* first = Level()->Checkpoints()[0].Get();
    Rigidbody* bell = first->transform()->GetChild(0)->gameObject()->GetComponent<Rigidbody>();
    LogCapture log;
    while (TeamPallbearer(team, 1)->transform()->position().x < 29.0f) host->Step(1, FRAME);
    // The right pallbearer starts 2.4 ahead of the left and so reaches the trigger first. At x =
    // 29 it is still short of it, and half a second later the team has the checkpoint, which shows
    // that walking in made the claim.
    EXPECT_EQ(team->CurrentCheckpointIndex(), -1);
    Run(0.5f);
    EXPECT_EQ(team->CurrentCheckpointIndex(), 0);
    // The claim switches the trigger off, so the pallbearer coming behind cannot claim the same
    // checkpoint again. The single log line below is counted before the walk goes on to the next
    // one.
    EXPECT_FALSE(first->TriggerCollider()->enabled());
    EXPECT_GT(bell->angularVelocity().magnitude(), 0.01f);
    EXPECT_EQ(log.Count(LogType::Log), 1u);
    EXPECT_TRUE(log.Contains("Entered checkpoint"));
    while (TeamPallbearer(team, 0)->transform()->position().x < 66.0f) Run(0.5f);
    EXPECT_EQ(team->CurrentCheckpointIndex(), 1);
    // A checkpoint the level does not list gives the level start.
    GameObject* stray = GameObject::Create("Stray Checkpoint");
    // Called directly, since nobody walks into the stray object. The team holds index 1 at this
    // point, so -1 shows that an unlisted checkpoint overwrites the earlier one and is not
    // ignored.
    Level()->OnCheckpointEntered(team, stray->AddComponent<Checkpoint>());
    EXPECT_EQ(team->CurrentCheckpointIndex(), -1);
}

// ---- failure and restart -------------------------------------------------------------

// Drops the team's corpse onto the ground at x; its landing is reported.
void DropCorpse(StandInCorpse* corpse, float x, float y) {
    // Coffin and corpse are put at the same point before the release, so the corpse starts its
    // fall there and not where the team was carrying it. Callers use y = 1, one unit above the
    // flat ground.
    corpse->GetCoffin()->transform()->SetPosition(Vector3(x, y, 0));
    corpse->transform()->SetPosition(Vector3(x, y, 0));
    corpse->Release();
}

TEST_F(PlayLevelTest, TheLastFallFailsAndTheLevelReloadsAtTheCheckpointAfterFiveSecondsHeldWhilePaused) {
    LoadLevel(GameMode::LocalMultiplayer);
    Players()->StartForMobile();
    Team* team = FirstTeam();
    // Set by hand in place of walking there. The reload must hand this index on through
    // PlayerManager::RestartCheckpointIndex, which is checked at the end.
    team->SetCurrentCheckpointIndex(1);
    LevelManager* level = Level();
    LogCapture log;
    StandInCorpse* corpse = TeamCorpse(team);
    coffin->SetTeam(nullptr);  // the coffin stops carrying; the corpse keeps its team through it
    coffin->SetTeam(team);
    coffin->startingHeight = 3.0f;
    DropCorpse(corpse, 10, 1.0f);
    while (!level->HasGameEnded()) host->Step(1, FRAME);
    EXPECT_EQ(corpse->NumFallsRemaining(), 0);
    EXPECT_TRUE(log.Contains("Fail level!"));
    EXPECT_TRUE(presentation.Called("music fade 1000"));
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 1);
    // Set in the physics step, counted down in that frame's update already.
    EXPECT_NEAR(level->FailureRestartTimer(), LevelManager::FAILURE_RESTART_DELAY - FRAME, 1e-4f);
    Run(2.0f);
    GameManager::Instance()->SetGamePaused(true);
    Run(10.0f);
    // The timer starts at 5 and has lost one frame by the first check. Two seconds of play leave 3
    // - FRAME, and the ten paused seconds take nothing off, because the countdown follows scaled
    // time.
    EXPECT_NEAR(level->FailureRestartTimer(), 3.0f - FRAME, 1e-3f);
    GameManager::Instance()->SetGamePaused(false);
    // Play time now adds up to about 4.88 of the 5 seconds, so the same level must still be there;
    // the 0.2 that follow carry it past 5 and into the reload. The prompt stays hidden because
    // this is only the first failure.
    Run(2.88f);
    EXPECT_EQ(LevelManager::Instance(), level);
    EXPECT_FALSE(presentation.visible["restart prompt"]);
    Run(0.2f);
    // The old pointer is compared as an address only. After the reload it no longer belongs to the
    // current level and must not be used to reach its members.
    EXPECT_NE(LevelManager::Instance(), level);
    EXPECT_EQ(ActiveSceneName(), "Demo Level");
    EXPECT_EQ(PlayerManager::RestartCheckpointIndex, 1);
    // A reload after a failure keeps the count, unlike leaving for GameMode::None. The restart
    // prompt relies on this, as it needs failures from several attempts.
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 1);
}

TEST_F(PlayLevelTest, FromTheThirdFailureTheRestartPromptShowsAfterASecondAndReturnRestartsAtOnce) {
    LoadLevel(GameMode::LocalMultiplayer);
    // Two failures are added up front so that the one fall below makes the third. They must come
    // before the drop, since the count is what decides whether the prompt is shown.
    GameManager::Instance()->AddFailure();
    GameManager::Instance()->AddFailure();
    Players()->StartForMobile();
    LevelManager* level = Level();
    DropCorpse(TeamCorpse(FirstTeam()), 10, 1.0f);
    while (!level->HasGameEnded()) host->Step(1, FRAME);
    // 0.9 and then 1.1 seconds after the failure lie on either side of the one-second delay. Both
    // are far from the five-second automatic restart, so the new level seen after Return comes
    // from the key.
    Run(0.9f);
    EXPECT_FALSE(presentation.visible["restart prompt"]);
    Run(0.2f);
    EXPECT_TRUE(presentation.visible["restart prompt"]);
    InputInjection::InjectKey(KeyCode::Return, true);
    host->Step(1, FRAME);
    InputInjection::InjectKey(KeyCode::Return, false);
    EXPECT_NE(LevelManager::Instance(), level);
    EXPECT_EQ(GameManager::Instance()->NumFailures(), 3);
}

TEST_F(PlayLevelTest, ACorpseWithFallsLeftDoesNotFailAndEasyGivesThree) {
    LoadLevel(GameMode::LocalMultiplayer, DifficultyMode::Easy);
    Players()->StartForMobile();
    StandInCorpse* corpse = TeamCorpse(FirstTeam());
    EXPECT_EQ(corpse->NumFallsRemaining(), 3);
    DropCorpse(corpse, 10, 1.0f);
    Run(2.0f);
    // Two seconds give the corpse time to land and come to rest. It may report the ground more
    // than once in that time, yet only one fall is taken off, from 3 to 2. With falls left no
    // countdown begins, so the timer stays at 0.
    EXPECT_EQ(corpse->NumFallsRemaining(), 2);
    EXPECT_GE(corpse->groundReports, 1);
    EXPECT_FALSE(Level()->HasGameEnded());
    EXPECT_EQ(Level()->FailureRestartTimer(), 0.0f);
}

// ---- victory -------------------------------------------------------------------------

TEST_F(PlayLevelTest, TheCorpseInTheGraveWinsAndTheCreditsLoadTwentyThreeSecondsLater) {
    LoadLevel(GameMode::LocalMultiplayer);
    Players()->StartForMobile();
    Team* team = FirstTeam();
    team->SetCurrentCheckpointIndex(1);
    // Set to a real checkpoint so that the -1 expected after the win proves a reset; a value that
    // was -1 from the start would prove nothing.
    PlayerManager::RestartCheckpointIndex = 1;
    LevelManager* level = Level();
    StandInCorpse* corpse = TeamCorpse(team);
    Camera* cam = camera->GetCamera();
    // Read before the win, because the victory routine changes the camera's size and the later
    // check is relative to this one.
    const float size = cam->orthographicSize();
    // Over the grave: it falls through the grave's trigger onto its floor.
    DropCorpse(corpse, 100, 1.0f);
    while (!level->IsPlayingVictoryRoutine()) host->Step(1, FRAME);
    // The grave test comes before the falls test: the fall it used does not matter.
    EXPECT_NE(corpse->GetGraveTrigger(), nullptr);
    // A win ends the game just as a failure does, so HasGameEnded alone does not tell them apart;
    // the loop above waits for the victory routine instead.
    EXPECT_TRUE(level->HasGameEnded());
    EXPECT_EQ(PlayerManager::RestartCheckpointIndex, -1);
    EXPECT_EQ(camera->followTarget.Get(), corpse->ChestTransform());
    EXPECT_TRUE(camera->followOffset == Vector3::zero);
    // Uses count, not the index operator, because indexing would add the entry and the same check
    // 3.9 seconds later would then find it. Here the banner must not have been set at all, not
    // even to hidden.
    EXPECT_FALSE(presentation.visible.count("victory banner"));
    // The runs add up from the start of the routine: no banner at 3.9 s, shown at 4.1, hidden
    // again at 16.1 with the camera 1.4 smaller, no cut at 19.9, cut to black by 20.3, still the
    // level at 22.9 and the credits at 23.1. Changing one run shifts every check after it.
    Run(3.9f);
    EXPECT_FALSE(presentation.visible.count("victory banner"));
    Run(0.2f);
    EXPECT_TRUE(presentation.visible["victory banner"]);
    Run(12.0f);
    EXPECT_FALSE(presentation.visible["victory banner"]);
    EXPECT_NEAR(cam->orthographicSize(), size - 1.4f, 0.01f);
    Run(3.8f);
    EXPECT_FALSE(presentation.Called("cut to black"));
    Run(0.4f);
    EXPECT_TRUE(presentation.Called("cut to black"));
    Run(2.6f);
    EXPECT_EQ(ActiveSceneName(), "Demo Level");
    Run(0.2f);
    EXPECT_EQ(ActiveSceneName(), "Credits Scene");
}

// ---- level-author helpers --------------------------------------------------------------

TEST_F(PlayLevelTest, OneShotHelpersActWhenTheyStart) {
    LoadLevel(GameMode::None);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(5, 0, 0));
    struct Shown {
        bool showInDemo;
        bool active;
    } shown[] = {{true, true}, {false, false}};
    std::vector<GameObject*> shownObjects;
    for (const Shown& s : shown) {
        GameObject* g = GameObject::Create("Demo Only");
        auto* v = g->AddComponent<DemoBuildVisibility>();
        // The flag is written through the type information, straight into the component. The type
        // given to Ref must match the field, and the write must come before the frame below,
        // because the component reads the flag when it starts.
        v->GetType().FindField("_shouldShowInDemoBuild")->Ref<bool>(static_cast<void*>(v)) = s.showInDemo;
        shownObjects.push_back(g);
    }
    GameObject* loose = GameObject::Create("Loose");
    loose->transform()->SetParent(parent->transform(), false);
    // The parent is at (5, 0, 0), so this local offset puts the object at (6, 2, 0) in the world.
    // That position must be unchanged once the parent is gone.
    loose->transform()->SetLocalPosition(Vector3(1, 2, 0));
    loose->AddComponent<DeparentOnStart>();
    // Held in a Ref because it turns false once the object is destroyed; a raw pointer would keep
    // its old value and could not show that.
    Ref<GameObject> gone = GameObject::Create("Gone");
    gone->AddComponent<DestroyOnStart>();
    GameObject* fill = nullptr;
    // The fill is looked up among the grave's children before the first frame, while nothing has
    // started yet. It stays null if no child has that name, so it is asserted before use.
    Transform* grave = GameObject::Find("Grave")->transform();
    for (int i = 0; i < grave->childCount(); ++i)
        if (grave->GetChild(i)->gameObject()->name() == "Grave Fill") fill = grave->GetChild(i)->gameObject();
    host->Step(1, FRAME);
    for (size_t i = 0; i < shownObjects.size(); ++i) EXPECT_EQ(shownObjects[i]->activeSelf(), shown[i].active);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_TRUE(loose->transform()->position() == Vector3(6, 2, 0));
    EXPECT_FALSE(gone);
    // The grave hides its fill when it starts; FillGrave shows it.
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->activeSelf());
    Object::FindAnyObjectByType<GraveTrigger>()->FillGrave();
    EXPECT_TRUE(fill->activeSelf());
}

}  // namespace
}  // namespace qm::play_test

namespace qm::play_test {
namespace {

TEST_F(PlayLevelTest, EveryBuildListSceneLoadsInItsBuildIndex) {
    // The position in this array is the build index each scene must report, so the order matters
    // as much as the names.
    const char* names[] = {"Splash Screen", "Demo Level", "Long Level", "Skiing Level", "Credits Scene"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        // Made anew for each scene and before the load, so that errors raised during loading and
        // in the first two frames count against the right scene.
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneNow(names[i]));
        host->Step(2, FRAME);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), i);
        EXPECT_EQ(log.Count(LogType::Error), 0u);
        EXPECT_EQ(log.Count(LogType::Exception), 0u);
        // The level scenes bring their managers.
        const bool level = i >= 1 && i <= 3;
        // Checked both ways: the three level scenes must have the managers, and the splash and
        // credits must not. The step from the last level to the credits also shows that the
        // instances are cleared when their level goes.
        EXPECT_EQ(LevelManager::Instance() != nullptr, level);
        EXPECT_EQ(PlayerManager::Instance() != nullptr, level);
    }
}

}  // namespace
}  // namespace qm::play_test
