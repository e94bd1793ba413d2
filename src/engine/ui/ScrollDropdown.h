#pragma once
// ScrollRect: drags, wheel and inertia move its content inside its viewport.
// Dropdown: a caption showing the chosen option and a list shown on click.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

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
    Vector2 velocity() const { return _velocity; }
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

class Dropdown final : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
    QM_OBJECT(Dropdown, Selectable)
public:
    struct OptionData {
        QM_TYPE(OptionData, NoBase)
        std::string text;
        Ref<Sprite> image;
    };

    const std::vector<OptionData>& options() const { return _options; }
    void SetOptions(std::vector<OptionData> o);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    int value() const { return _value; }
    // Clamped to the options; fires onValueChanged when it changes.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    Text* captionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* t) { _captionText = t; RefreshShownValue(); }
    // An inactive child used as the list (with a Toggle item holding a Text);
    // without one the list is built plainly.
    RectTransform* templateRect() const { return _template.Get(); }
    void SetTemplate(RectTransform* t) { _template = t; }
    Font* itemFont = nullptr;
    float itemHeight = 40.0f;
    PersistentEventInt& onValueChanged() { return _onValueChanged; }
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return _list.Get() != nullptr; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

private:
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;
    void Set(int v, bool send);
    std::vector<OptionData> _options;
    int _value = 0;
    Ref<Text> _captionText;
    Ref<RectTransform> _template;
    PersistentEventInt _onValueChanged;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};

}  // namespace qm
