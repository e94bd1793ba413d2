/*
 * Holds the settings, references and motion state of a scrolling view. Pointer events come in
 * through the handler overrides, while LateUpdate runs apart from them, so whatever must last from
 * one to the other is kept in fields. Content and viewport are held by Ref and read through Get;
 * their setters only store the new reference, without moving anything or firing onValueChanged.
 */
#pragma once
// ScrollRect: drags, wheel and inertia move its content inside its viewport.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class ScrollRect final : public UIBehaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                         public IDragHandler, public IEndDragHandler, public IScrollHandler {
    QM_OBJECT(ScrollRect, UIBehaviour)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    QM_DECLARE_NESTED_ENUM(MovementType)

    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* c) { _content = c; }
    RectTransform* viewport() const { return _viewport.Get(); }
    void SetViewport(RectTransform* v) { _viewport = v; }
    // These settings are plain public members: writing one runs no code, so a change takes effect
    // only when a method next reads it.
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    PersistentEventVector2& onValueChanged() { return _onValueChanged; }

    // 0 at the bottom (left), 1 at the top (right); content no larger than
    // the view reads 0 or 1 by which edge it is past.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    // Returned by value, so a caller cannot alter the motion through it.
    Vector2 velocity() const { return _velocity; }
    // Clears the velocity only: the content stays where it is, and a drag in progress is not ended
    // because _dragging is untouched.
    void StopMovement() { _velocity = Vector2::zero; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    void LateUpdate() override;
    RectTransform* viewRect() const;
    void Bounds(Rect& view, Rect& content) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    void SetNormalized(int axis, float v);
    float Normalized(int axis) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    PersistentEventVector2 _onValueChanged;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _prevPosition;
};

}  // namespace qm
