/*
 * Shows and hides a prompt by switching its whole GameObject on and off, and can counter its
 * parent's tilt each frame.
 */
#include "game/play/teams/TutorialPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/EngineValues.h"

namespace qm {

QM_REGISTER_ENUM(TutorialPromptType) {
    e.Name("TutorialPromptType").Namespace("")
        .Values(QM_ENUMERATORS(TutorialPromptType, Raven, WalkingBackwards, PickingUpCorpse, MashingButtons));
}
QM_REGISTER(TutorialPrompt) {
    t.Name("TutorialPrompt").Namespace("")
        .PrivateField<&TutorialPrompt::_promptType>("_promptType", SerializeField{})
        .PrivateField<&TutorialPrompt::_stabilizeRotation>("_stabilizeRotation", SerializeField{})
        .PrivateField<&TutorialPrompt::_onlyShowOnce>("_onlyShowOnce", SerializeField{})
        .PrivateField<&TutorialPrompt::_hasBeenShown>("_hasBeenShown");
}

void TutorialPrompt::Start() { gameObject()->SetActive(false); }

void TutorialPrompt::Show() {
    // With _onlyShowOnce, the first Show uses the prompt up: after a Hide, further calls do
    // nothing.
    if (_hasBeenShown && _onlyShowOnce) return;
    _hasBeenShown = true;
    gameObject()->SetActive(true);
}

void TutorialPrompt::Hide() { gameObject()->SetActive(false); }

void TutorialPrompt::Update() {
    if (!_stabilizeRotation) return;
    Transform* parent = transform()->parent();
    // Cancels only the direct parent's local z angle: a parent at 30 degrees gives the prompt -30,
    // which adds up to 0. Without a parent the angle is 0.
    const float z = parent ? parent->localEulerAngles().z : 0.0f;
    transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, -z));
}

}  // namespace qm
