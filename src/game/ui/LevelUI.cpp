/*
 * Listens for scene loads and instantiates the UI template where it is needed; Init has to run
 * before a scene loads, or that scene is passed over.
 */
#include "game/ui/LevelUI.h"

#include "engine/assets/AssetLoader.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "game/play/session/LevelManager.h"
#include "game/ui/UI.h"

namespace qm {

void LevelUI::Init() { SceneManager::sceneLoaded.EnsureSubscribed(&LevelUI::OnSceneLoaded); }

void LevelUI::OnSceneLoaded(Scene, LoadSceneMode) {
    if (!Object::FindAnyObjectByType<LevelManager>() || Object::FindAnyObjectByType<UI>(true)) return;
    // Null both when nothing loads and when the asset is not a GameObject.
    auto* tmpl = dynamic_cast<GameObject*>(AssetLoader::Load(TEMPLATE_PATH, GameObject::StaticType()));
    if (!tmpl) {
        Debug::LogError(std::string("LevelUI: no template ") + TEMPLATE_PATH);
        return;
    }
    GameObject* ui = Instantiate(tmpl);
    ui->SetName("Level UI");
}

}  // namespace qm
