/*
 * Checks that PumpLate runs after the game's LateUpdate in each frame, even though the pump is
 * added first; both append to the list behind Steps, so its order is the order they ran in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeMacros.h"
#include "mobile/world/LanFramePump.h"

namespace qm {

namespace {
std::vector<std::string>& Steps() {
    static std::vector<std::string> s;
    return s;
}
}  // namespace

// A game component at the default order, added after the pump.
class LateGame : public ScriptBehaviour {
    QM_OBJECT(LateGame, ScriptBehaviour)
public:
    void LateUpdate() override { Steps().push_back("game"); }
};
QM_REGISTER(LateGame) { t.Name("LateGame").Namespace("Tests"); }

namespace {

TEST(LanFramePump, RunsTheRuntimesLateStepAfterTheGame) {
    EngineTestHost engine;
    Steps().clear();
    GameObject* runtime = GameObject::Create("Runtime");
    runtime->AddComponent<LanFramePump>();
    GameObject::Create("Game")->AddComponent<LateGame>();
    // With no hook set, the pump must do nothing rather than call an empty function.
    engine.Step(1);  // no runtime instance: nothing to pump
    EXPECT_EQ(Steps(), std::vector<std::string>{"game"});
    Steps().clear();
    LanFramePump::PumpLate = [] { Steps().push_back("pump"); };
    engine.Step(2);
    // The hook is static and would otherwise stay set for later tests.
    LanFramePump::PumpLate = nullptr;
    EXPECT_EQ(Steps(), (std::vector<std::string>{"game", "pump", "game", "pump"}));
}

}  // namespace
}  // namespace qm
