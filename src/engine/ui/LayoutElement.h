/*
 * Answers layout queries with stored numbers instead of measuring anything. Each setter stores its
 * value and then marks the layout through SetDirty, as do enabling, disabling and reparenting, so
 * the next rebuild reads the new numbers.
 */
#pragma once
// LayoutElement: overrides the sizes the other layout elements of its object give.
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
    QM_OBJECT(LayoutElement, UIBehaviour)
public:
    bool ignoreLayout() const override { return _ignoreLayout; }
    void SetIgnoreLayout(bool v) { _ignoreLayout = v; SetDirty(); }
    // Nothing to calculate: the getters return stored fields, which are valid before any pass has
    // run.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return _minWidth; }
    float preferredWidth() const override { return _preferredWidth; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetMinWidth(float v) { _minWidth = v; SetDirty(); }
    void SetMinHeight(float v) { _minHeight = v; SetDirty(); }
    void SetPreferredWidth(float v) { _preferredWidth = v; SetDirty(); }
    void SetPreferredHeight(float v) { _preferredHeight = v; SetDirty(); }
    void SetFlexibleWidth(float v) { _flexibleWidth = v; SetDirty(); }
    void SetFlexibleHeight(float v) { _flexibleHeight = v; SetDirty(); }
    void SetLayoutPriority(int v) { _layoutPriority = v; SetDirty(); }

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void SetDirty();
    bool _ignoreLayout = false;
    // Negative means no answer, so by default LayoutUtility takes each size from the other
    // elements on the object. Setting 0 is different: it is a real answer and can force a size to
    // zero.
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
    // At 1 this element wins over those that answer with priority 0 or less; at equal priority the
    // larger value wins.
    int _layoutPriority = 1;
};

}  // namespace qm
