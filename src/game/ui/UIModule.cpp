/*
 * Registers the UI's reflected types and adds LevelUI::Init to the SubsystemRegistration load
 * phase; a new type for this module has to join the list below.
 */
#include "engine/reflect/Module.h"
#include "engine/core/Engine.h"
#include "game/ui/ControlEffects.h"
#include "game/ui/LevelUI.h"
#include "game/ui/Menus.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/UI.h"
#include "game/ui/UIFadeOverlay.h"

QM_MODULE(game_ui) {
    using namespace qm;
    RegisterTypes<UI, UIFadeOverlay, MainMenu, LocalPlayMenu, PauseMenu, MenuButtonEffects, ButtonSound,
                  SliderIncrementAdjuster, UIJitter, SettingsMenu>();
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &LevelUI::Init, "LevelUI::Init");
}
