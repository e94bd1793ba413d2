#pragma once
// Every level scene (a scene with a level manager) gets the screen-space UI
// template "Templates/Level UI" as it loads, unless it already has a UI.
#include "engine/core/SceneManager.h"

namespace qm {

class LevelUI {
public:
    LevelUI() = delete;
    static constexpr const char* TEMPLATE_PATH = "Templates/Level UI";
    // Registration phase: joins the scene loads.
    static void Init();
    static void OnSceneLoaded(Scene scene, LoadSceneMode mode);
};

}  // namespace qm
