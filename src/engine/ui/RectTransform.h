#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle.
// It sits beside the object's Transform and drives the Transform's local x
// and y: the pivot lands at
//   parentRect.min + parentRect.size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition.
// Always true (each setter keeps the others consistent):
//   offsetMin = anchoredPosition - sizeDelta * pivot
//   offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
//   rect.size = parentRect.size * (anchorMax - anchorMin) + sizeDelta,
//   rect.position = -rect.size * pivot (local space, relative to the pivot).
// Setting one offset keeps the other. A change of the rectangle reaches the
// children at once and sends OnRectTransformDimensionsChange to the UI
// components of the object. Non-finite values are refused (logged).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

class RectTransform final : public Component {
    QM_OBJECT(RectTransform, Component)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    QM_DECLARE_NESTED_ENUM(Axis)
    QM_DECLARE_NESTED_ENUM(Edge)

    // A new active object with a rect transform, parented without keeping
    // its world place (null parent: a root object).
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The object's rect transform, added when missing.
    static RectTransform* Ensure(GameObject* go);

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    Vector2 pivot() const { return _pivot; }
    Vector2 offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }
    Vector2 offsetMax() const { return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot); }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // The pivot point stays where it is; the rectangle moves around it.
    void SetPivot(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Local rectangle, relative to the pivot.
    Rect rect() const;
    // The parent's rect transform, if the parent has one.
    RectTransform* parentRectTransform() const;
    // Corners bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;
    // Size along the axis, anchors kept.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, then inset from it and size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Re-applies the rectangle to the transform and the children now.
    void ForceUpdateRectTransforms();
    // Follows re-parenting done through the Transform (run by canvas updates).
    static void SyncAll();
    // Bumped on every re-parenting a rect transform sees; caches of the
    // enclosing canvas compare against it.
    static uint64_t hierarchyEpoch() { return _epoch; }

    void OnAfterDeserialize() override { Apply(true); }

private:
    friend class Canvas;
    void Awake() override;
    void OnDestroy() override;
    bool Accept(Vector2 v, const char* what) const;
    // Moves the transform; when the rectangle changed (or always), tells the
    // object's UI components and updates the children.
    void Apply(bool force = false);
    void NotifyDimensions();
    void NotifyParentChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};

    Rect _lastRect{-1e30f, -1e30f, -1.0f, -1.0f};
    Transform* _parentSeen = nullptr;
    size_t _registryIndex = static_cast<size_t>(-1);
    static inline uint64_t _epoch = 1;
};

}  // namespace qm
