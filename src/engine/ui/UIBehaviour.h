#pragma once
// Base of the UI components: the hierarchy and rectangle notifications.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class RectTransform;

class UIBehaviour : public ScriptBehaviour {
    QM_OBJECT(UIBehaviour, ScriptBehaviour)
public:
    // Active in the hierarchy and enabled.
    virtual bool IsActive() const { return isActiveAndEnabled(); }
    RectTransform* rectTransform() const;

    // Sent by the rect transform of the same object.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}
    // A canvas group above or on this object changed.
    virtual void OnCanvasGroupChanged() {}

protected:
    UIBehaviour() = default;
};

}  // namespace qm
