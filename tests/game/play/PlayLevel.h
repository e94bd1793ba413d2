#pragma once
// A fixture that runs the real "Demo Level" scene with the stand-in coffin,
// camera controller and pallbearer bodies in place of the later issues'.
#include <gtest/gtest.h>

#include <memory>

#include "PlayStandIns.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Module.h"
#include "game/mobile/MobileInput.h"
#include "game/play/session/Checkpoint.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"

namespace qm::play_test {

class PlayLevelTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.02f;

    void SetUp() override {
        PlayerManager::RestartCheckpointIndex = 5;
        // The program's own start-up: the load phases install the scene
        // loader, apply the physics settings and reset the players' state.
        host = std::make_unique<EngineTestHost>(EngineOptions{.runLoadPhases = true});
        ASSERT_EQ(PlayerManager::RestartCheckpointIndex, -1);
        ASSERT_TRUE(Physics::GetIgnoreLayerCollision(8, 6)) << "the project's layer matrix";
        MobileInput::Enabled = false;
        presentation.Install();
        teamTemplate = GameObject::CreateTemplate("Team");
        teamTemplate->AddComponent<Team>();
        pallbearerTemplate = MakePallbearerTemplate();
        coffinTemplate = GameObject::CreateTemplate("Coffin");
        coffinTemplate->AddComponent<StandInCoffin>();
        // The game manager's first frame sets its difficulty to Normal.
        GameManager::Instance();
        host->Step(1, FRAME);
    }
    void TearDown() override {
        MobileInput::Enabled = false;
        MobileInput::Clear();
        host.reset();
        Time::SetTimeScale(1.0f);
    }

    // Loads the level with the stand-ins; the level's first frame builds the teams.
    void LoadLevel(GameMode mode, DifficultyMode difficulty = DifficultyMode::Normal, int restartCheckpoint = -1) {
        GameManager* game = GameManager::Instance();
        game->SetDifficultyMode(difficulty);
        game->SetGameMode(mode);
        PlayerManager::RestartCheckpointIndex = restartCheckpoint;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
        InstallStandIns();
        host->Step(1, FRAME);
    }
    // The scene objects the later issues author, as stand-ins.
    void InstallStandIns() {
        if (realCoffin) {
            InstallRealCoffinAndCamera();
            return;
        }
        PlayerManager::Instance()->SetTemplates(teamTemplate->GetComponent<Team>(),
                                                pallbearerTemplate->GetComponent<Pallbearer>(),
                                                coffinTemplate->GetComponent<Coffin>());
        // The scene's own coffin and camera rig make way for the stand-ins.
        if (GameObject* sceneCoffin = GameObject::Find("Coffin")) Object::DestroyImmediate(sceneCoffin);
        GameObject* cameraObject = GameObject::Find("Main Camera");
        if (CameraController* rig = cameraObject->GetComponentInParent<CameraController>()) Object::DestroyImmediate(rig);
        GameObject* coffinObject = GameObject::Create("Coffin");
        coffinObject->SetLayer(7);
        coffinObject->transform()->SetPosition(Vector3(0, 1, 0));
        coffin = coffinObject->AddComponent<StandInCoffin>();
        camera = GameObject::Find("Main Camera")->AddComponent<StandInCameraController>();
    }
    // The scene's own coffin (with its corpse) and camera rig, with the
    // stand-in pallbearers.
    void InstallRealCoffinAndCamera() {
        auto* coffinAsset = dynamic_cast<Coffin*>(AssetLoader::Load("Templates/Coffin", Coffin::StaticType()));
        ASSERT_NE(coffinAsset, nullptr);
        PlayerManager::Instance()->SetTemplates(teamTemplate->GetComponent<Team>(),
                                                pallbearerTemplate->GetComponent<Pallbearer>(), coffinAsset);
        coffinInScene = GameObject::Find("Coffin")->GetComponent<Coffin>();
        realCamera = GameObject::Find("Main Camera")->GetComponentInParent<CameraController>();
        ASSERT_NE(coffinInScene.Get(), nullptr);
        ASSERT_NE(realCamera.Get(), nullptr);
    }
    // Stands in for the rig's carrying joints: each hand holds its grab point.
    void CarryWithStandIns(Team* team) {
        Coffin* c = team->GetCoffin();
        for (int side = 0; side < 2; ++side) {
            Pallbearer* p = team->Pallbearers().at(static_cast<size_t>(side)).Get();
            auto* joint = c->gameObject()->AddComponent<ConfigurableJoint>();
            joint->SetConnectedBody(p->Hips());
            joint->SetAnchor(Vector3(side == 0 ? -0.85f : 0.85f, -0.26f, 0));
            joint->SetXMotion(ConfigurableJointMotion::Locked);
            joint->SetYMotion(ConfigurableJointMotion::Locked);
            joint->SetZMotion(ConfigurableJointMotion::Locked);
        }
    }
    void Run(float seconds) { host->Step(static_cast<int>(seconds / FRAME + 0.5f), FRAME); }

    LevelManager* Level() const { return LevelManager::Instance(); }
    PlayerManager* Players() const { return PlayerManager::Instance(); }
    Team* FirstTeam() const {
        PlayerManager* p = Players();
        return p && !p->Teams().empty() ? p->Teams().front().Get() : nullptr;
    }
    StandInCorpse* TeamCorpse(Team* team) const { return dynamic_cast<StandInCorpse*>(team->GetCorpse()); }
    StandInPallbearer* TeamPallbearer(Team* team, int i) const {
        return dynamic_cast<StandInPallbearer*>(team->Pallbearers().at(static_cast<size_t>(i)).Get());
    }
    std::string ActiveSceneName() const { return SceneManager::GetActiveScene().name(); }

    std::unique_ptr<EngineTestHost> host;
    RecordingPresentation presentation;
    GameObject* teamTemplate = nullptr;
    GameObject* pallbearerTemplate = nullptr;
    GameObject* coffinTemplate = nullptr;
    Ref<StandInCoffin> coffin;
    Ref<StandInCameraController> camera;
    // With realCoffin set before LoadLevel: the real coffin, corpse and camera.
    bool realCoffin = false;
    Ref<Coffin> coffinInScene;
    Ref<CameraController> realCamera;
};

}  // namespace qm::play_test
