/*
 * Registers four behaviours with the reflection system and gives three of them their single
 * action, which runs in Start.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/play/session/DemoBuildVisibility.h"
#include "game/play/session/DeparentOnStart.h"
#include "game/play/session/DestroyOnStart.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/StorefrontManager.h"

namespace qm {

QM_REGISTER(DemoBuildVisibility) {
    t.Name("DemoBuildVisibility").Namespace("")
        .PrivateField<&DemoBuildVisibility::_shouldShowInDemoBuild>("_shouldShowInDemoBuild");
}
QM_REGISTER(DeparentOnStart) { t.Name("DeparentOnStart").Namespace(""); }
QM_REGISTER(DestroyOnStart) { t.Name("DestroyOnStart").Namespace(""); }
QM_REGISTER(StorefrontManager) { t.Name("StorefrontManager").Namespace(""); }

// Active only when both flags agree: with IsDemoBuild false, an object whose flag is false stays
// on and one whose flag is true goes off.
void DemoBuildVisibility::Start() { gameObject()->SetActive(GameManager::IsDemoBuild == _shouldShowInDemoBuild); }

void DeparentOnStart::Start() { transform()->SetParent(nullptr, true); }

// Removes the whole game object, not just this component.
void DestroyOnStart::Start() { Destroy(gameObject()); }

}  // namespace qm
