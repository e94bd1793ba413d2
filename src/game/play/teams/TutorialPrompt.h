#pragma once
// One tutorial prompt sprite under a coffin or a pallbearer; hidden when it
// starts, optionally shown only once, optionally kept upright.
#include "engine/core/ScriptBehaviour.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

enum class TutorialPromptType { Raven = 0, WalkingBackwards = 1, PickingUpCorpse = 2, MashingButtons = 3 };
QM_DECLARE_ENUM(TutorialPromptType)

class TutorialPrompt final : public ScriptBehaviour {
    QM_OBJECT(TutorialPrompt, ScriptBehaviour)
public:
    void Show();
    void Hide();
    TutorialPromptType PromptType() const { return _promptType; }
    void SetPromptType(TutorialPromptType type) { _promptType = type; }
    void SetOnlyShowOnce(bool value) { _onlyShowOnce = value; }
    void SetStabilizeRotation(bool value) { _stabilizeRotation = value; }

protected:
    void Start() override;
    void Update() override;

private:
    TutorialPromptType _promptType = TutorialPromptType::Raven;
    bool _stabilizeRotation = false;
    bool _onlyShowOnce = false;
    bool _hasBeenShown = false;
};

}  // namespace qm
