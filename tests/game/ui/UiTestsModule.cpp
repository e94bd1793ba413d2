#include "game/play/PlayStandIns.h"
#include "engine/reflect/Module.h"

QM_MODULE(game_ui_tests) {
    using namespace play_test;
    RegisterTypes<StandInPallbearer, StandInCorpse, StandInCoffin, StandInCameraController, RecordingTrigger>();
}
