/*
 * Makes the gameplay types known to the engine's reflection and hooks one start-up function into a
 * load phase. The module body passes the types to RegisterTypes in groups, roughly by area of the
 * game, and the includes above supply their declarations. What is recorded about a type, such as
 * its name and serialized fields, is written elsewhere in a QM_REGISTER block, as
 * CameraController.cpp does for the two camera types.
 */
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "game/play/camera/CameraController.h"
#include "game/play/camera/SplitScreenDivider.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/corpse/FallCounter.h"
#include "game/play/hazards/Mourner.h"
#include "game/play/joining/SharedPlayerDevice.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/JointModifier.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/rig/PallbearerBody.h"
#include "game/play/rig/PallbearerLeg.h"
#include "game/play/session/Checkpoint.h"
#include "game/play/session/DemoBuildVisibility.h"
#include "game/play/session/DeparentOnStart.h"
#include "game/play/session/DestroyOnStart.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/GraveTrigger.h"
#include "game/play/session/LevelManager.h"
#include "game/play/session/StorefrontManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"
#include "game/play/teams/TeamDuplicateObject.h"
#include "game/play/teams/TutorialPrompt.h"
#include "game/play/triggers/AITrigger.h"
#include "game/play/triggers/ChangeCameraFollowTargetOffsetTrigger.h"
#include "game/play/triggers/ChangeCameraOrthographicSizeTrigger.h"
#include "game/play/triggers/ChangeCoffinMaterialTrigger.h"
#include "game/play/triggers/ChangeMovementStateTrigger.h"
#include "game/play/triggers/DestroyGameObjectsTrigger.h"
#include "game/play/triggers/DropTrigger.h"
#include "game/play/triggers/EnableBackwardsMovementTrigger.h"
#include "game/play/triggers/OvershootAchievementTrigger.h"
#include "game/play/triggers/ParticleSystemTrigger.h"
#include "game/play/triggers/PlayerTrigger.h"
#include "game/play/triggers/SpriteVariant.h"
#include "game/play/triggers/StopMovementTrigger.h"
#include "game/play/water/WaterVolume.h"

QM_MODULE(game_play) {
    // The types are template arguments, so a type added to one of these lists also needs its
    // header included above.
    RegisterTypes<GameMode, DifficultyMode, TutorialPromptType, TriggerEnterFilterType, VelocityBoostData, IDuplicatedObject>();
    RegisterTypes<MovementState, CustomInputMappingData, PallbearerFaceData, Pallbearer, JointModifier, PallbearerLeg, PallbearerArm,
                  PallbearerHat, PallbearerRoot>();
    // Mourner and WaterVolume are described as abstract in SeamTypes.cpp.
    RegisterTypes<Mourner, WaterVolume, SharedPlayerDevice>();
    RegisterTypes<Coffin, Corpse, CorpseAppendage, CorpseHead, LockCorpseTrigger, FallCounter>();
    // CameraRendererFilter belongs here even where no scene object carries it:
    // CameraController::Awake adds one from code when the camera has none.
    RegisterTypes<CameraController, CameraRendererFilter, SplitScreenDivider>();
    RegisterTypes<GameManager, LevelManager, Checkpoint, GraveTrigger, DemoBuildVisibility, DeparentOnStart, DestroyOnStart,
                  StorefrontManager>();
    RegisterTypes<PlayerManager, Team, TutorialPrompt, TeamDuplicateObject>();
    RegisterTypes<PlayerTrigger, AITrigger, StopMovementTrigger, DestroyGameObjectsTrigger, ParticleSystemTrigger,
                  ChangeMovementStateTrigger, DropTrigger, EnableBackwardsMovementTrigger,
                  ChangeCameraFollowTargetOffsetTrigger, ChangeCameraOrthographicSizeTrigger, ChangeCoffinMaterialTrigger,
                  OvershootAchievementTrigger, SpriteVariant>();
    // Passes the address of Init with a label rather than calling it here. Init therefore has to
    // be callable without a PlayerManager instance.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &PlayerManager::Init, "PlayerManager::Init");
}
