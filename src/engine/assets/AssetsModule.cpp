/*
 * Hooks text assets and the asset loader's installation into engine start-up, at the
 * SubsystemRegistration load phase.
 */
#include "engine/assets/AssetLoader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_assets) {
    RegisterTypes<TextAsset>();
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &AssetLoader::Install, "AssetLoader::Install");
}
