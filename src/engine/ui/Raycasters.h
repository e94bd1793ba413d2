#pragma once
// What the pointers hit.
//   BaseRaycaster      the base: hits under a pointer, with sort priorities
//   GraphicRaycaster   the graphics of a canvas
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class BaseRaycaster : public UIBehaviour {
    QM_OBJECT(BaseRaycaster, UIBehaviour)
public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    virtual Component* eventCamera() const { return nullptr; }
    // Results of higher priority come first.
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }
    static const std::vector<BaseRaycaster*>& all();

protected:
    BaseRaycaster() = default;
    void OnEnable() override;
    void OnDisable() override;
};

// Hits the graphics of the canvas on its object: raycast targets under the
// point, inside every mask above them, not in a canvas group that lets rays
// through; the front-most (drawn last) first.
class GraphicRaycaster final : public BaseRaycaster {
    QM_OBJECT(GraphicRaycaster, BaseRaycaster)
public:
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    Component* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
};

}  // namespace qm
