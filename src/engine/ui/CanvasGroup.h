#pragma once
// CanvasGroup: fades a subtree and gates its interaction and raycasts.
#include "engine/core/Component.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class CanvasGroup final : public Behaviour {
    QM_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha() const { return _alpha; }
    // Clamped to 0..1 (NaN: 0).
    void SetAlpha(float a);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    // What the groups on the object and above it allow, up to and including
    // the first that ignores its parents.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

private:
    void OnEnable() override { Notify(); }
    void OnDisable() override { Notify(); }
    void Notify();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace qm
