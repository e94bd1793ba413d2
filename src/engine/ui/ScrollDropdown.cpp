
/*
 * Moves scroll content inside a viewport and opens a dropdown's option list on the root canvas.
 * Drag and wheel handlers set the content's anchored position at once, while the late update
 * springs or coasts it afterwards and reports movement to listeners. Both measure overshoot
 * through the same bounds, taken in the view's local space. Opening a dropdown builds a click
 * catcher and then a list of toggles; picking one stores its index and closes both. The reference
 * to the open list doubles as the expanded flag.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"

namespace qm {

QM_REGISTER_ENUM(ScrollRect::MovementType) {
    e.Name("ScrollRect.MovementType").Values(QM_ENUMERATORS(ScrollRect::MovementType, Unrestricted, Elastic, Clamped));
}
QM_REGISTER(ScrollRect) {
    t.Name("ScrollRect")
        .PrivateField<&ScrollRect::_content>("content", SerializeField{})
        .Field<&ScrollRect::horizontal>("horizontal")
        .Field<&ScrollRect::vertical>("vertical")
        .Field<&ScrollRect::movementType>("movementType")
        .Field<&ScrollRect::elasticity>("elasticity")
        .Field<&ScrollRect::inertia>("inertia")
        .Field<&ScrollRect::decelerationRate>("decelerationRate")
        .Field<&ScrollRect::scrollSensitivity>("scrollSensitivity")
        .PrivateField<&ScrollRect::_viewport>("viewport", SerializeField{})
        .PrivateField<&ScrollRect::_onValueChanged>("onValueChanged", SerializeField{});
}
QM_REGISTER(Dropdown::OptionData) {
    t.Name("Dropdown.OptionData").Field<&Dropdown::OptionData::text>("text").Field<&Dropdown::OptionData::image>("image");
}
QM_REGISTER(Dropdown) {
    t.Name("Dropdown")
        .PrivateField<&Dropdown::_template>("template", SerializeField{})
        .PrivateField<&Dropdown::_captionText>("captionText", SerializeField{})
        .PrivateField<&Dropdown::_value>("value", SerializeField{})
        .PrivateField<&Dropdown::_options>("options", SerializeField{})
        .PrivateField<&Dropdown::_onValueChanged>("onValueChanged", SerializeField{})
        .Field<&Dropdown::itemHeight>("itemHeight")
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
}

// ---- scroll rect ----

RectTransform* ScrollRect::viewRect() const {
    RectTransform* v = _viewport.Get();
    return v ? v : rectTransform();
}

// Gives both rectangles in the view's local space. The content's world corners are converted and
// boxed, so rotated content yields its axis-aligned extent. Without content both results are
// equal, which reads as nothing to scroll.
void ScrollRect::Bounds(Rect& view, Rect& content) const {
    RectTransform* vr = viewRect();
    view = vr->rect();
    RectTransform* c = _content.Get();
    if (!c) {
        content = view;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vector3& w : corners) {
        Vector3 p = vr->transform()->InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    content = Rect::MinMaxRect(x0, y0, x1, y1);
    // Content smaller than the view grows around its pivot, so it rests in place.
    Vector2 pivot = c->pivot();
    // With a view 100 wide and content from 20 to 80, the excess is 40: pivot 0.5 gives 0 to 100,
    // pivot 0 gives 20 to 120.
    for (int a = 0; a < 2; ++a) {
        float excess = view.size()[a] - content.size()[a];
        if (excess > 0.0f) {
            float mn = content.min()[a] - excess * pivot[a];
            float mx = content.max()[a] + excess * (1.0f - pivot[a]);
            if (a == 0) content = Rect::MinMaxRect(mn, content.yMin(), mx, content.yMax());
            else content = Rect::MinMaxRect(content.xMin(), mn, content.xMax(), mx);
        }
    }
}

// Returns the correction that brings the content back over the view after a move by delta. With a
// view from 0 to 100 and content from 0 to 300, a delta of 30 leaves the left edge at 30, so the
// offset is -30. Bounds has widened small content to the view's size, so a gap opens on one side
// of an axis at a time and the else branches suffice.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, content;
    Bounds(view, content);
    Vector2 mn = content.min() + delta, mx = content.max() + delta;
    if (horizontal) {
        if (mn.x > view.xMin()) offset.x = view.xMin() - mn.x;
        else if (mx.x < view.xMax()) offset.x = view.xMax() - mx.x;
    }
    if (vertical) {
        if (mx.y < view.yMax()) offset.y = view.yMax() - mx.y;
        else if (mn.y > view.yMin()) offset.y = view.yMin() - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = _content.Get();
    if (!c || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p.x != cur.x || p.y != cur.y) c->SetAnchoredPosition(p);
}

// Scrolled distance over hidden length. With a view from 0 to 100 and content from -150 to 150,
// that is 150 / 200 = 0.75. Content that just fits has no hidden length to divide by, so it yields
// 0 or 1.
float ScrollRect::Normalized(int axis) const {
    Rect view, content;
    Bounds(view, content);
    float cs = content.size()[axis], vs = view.size()[axis];
    if (cs <= vs || Mathf::Approximately(cs, vs)) return view.min()[axis] > content.min()[axis] ? 1.0f : 0.0f;
    return (view.min()[axis] - content.min()[axis]) / (cs - vs);
}

// Works back from the fraction to the content's lower edge. In a view from 0 to 100 with content
// from -150 to 150, v = 0.25 puts that edge at 0 - 0.25 * 200 = -50, so the anchored position
// grows by 100. v is not clamped.
void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = _content.Get();
    if (!c || !std::isfinite(v)) return;
    Rect view, content;
    Bounds(view, content);
    float hidden = content.size()[axis] - view.size()[axis];
    float minPos = view.min()[axis] - v * hidden;
    Vector2 p = c->anchoredPosition();
    float np = p[axis] + minPos - content.min()[axis];
    if (std::fabs(np - p[axis]) > 0.01f) {
        p[axis] = np;
        c->SetAnchoredPosition(p);
        _velocity[axis] = 0.0f;
    }
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) _velocity = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsActive() || !_content) return;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), _pointerStart)) return;
    _contentStart = _content->anchoredPosition();
    _dragging = true;
}

namespace {
// Dampens overshoot so that it approaches the view size as the pull grows, keeping its sign. An
// empty view gives 0 instead of a division by zero.
float RubberDelta(float over, float viewSize) {
    if (!(viewSize > 0.0f)) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.button != PointerButton::Left || !IsActive() || !_content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local)) return;
    Vector2 pos = _contentStart + (local - _pointerStart);
    Vector2 offset = CalculateOffset(pos - _content->anchoredPosition());
    pos = pos + offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewRect()->rect();
        if (offset.x != 0.0f) pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !_content) return;
    Vector2 d = e.scrollDelta;
    d.y *= -1.0f;  // wheel up shows what is above
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    Vector2 pos = _content->anchoredPosition() + d * scrollSensitivity;
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - _content->anchoredPosition());
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    // A drag owns the position while it lasts, so spring and inertia wait until it ends.
    if (!_dragging && (!(offset == Vector2::zero) || !(_velocity == Vector2::zero)) && dt > 0.0f) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = _velocity[a];
                pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, INFINITY, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                _velocity[a] = speed;
            } else if (inertia) {
                _velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(_velocity[a]) < 1.0f) _velocity[a] = 0.0f;
                pos[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - c->anchoredPosition());
        SetContentPosition(pos);
    }
    // This needs last frame's position, so it must run before _prevPosition is updated below.
    if (_dragging && inertia && dt > 0.0f) {
        Vector2 v = (c->anchoredPosition() - _prevPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, v, dt * 10.0f);
    }
    if (!(c->anchoredPosition() == _prevPosition)) {
        _prevPosition = c->anchoredPosition();
        _onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
    }
}

// ---- dropdown ----

void Dropdown::SetOptions(std::vector<OptionData> o) {
    _options = std::move(o);
    Set(_value, true);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back({t, {}});
    RefreshShownValue();
}

// Resets the index directly, so onValueChanged does not fire.
void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

// With three options, 7 becomes 2 and -1 becomes 0; an empty list gives 0. The comparison is made
// after clamping, so a request that ends on the current index does nothing. The index is stored
// before the event, so listeners read the new value.
void Dropdown::Set(int v, bool send) {
    int n = static_cast<int>(_options.size());
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (v == _value) return;
    _value = v;
    RefreshShownValue();
    if (send) _onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
    // The index may lie outside the options, for instance when there are none; the caption is then
    // blank.
    if (Text* t = _captionText.Get())
        t->SetText(_value >= 0 && _value < static_cast<int>(_options.size()) ? _options[static_cast<size_t>(_value)].text : "");
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The list and catcher hang under the root canvas, not under this object, so disabling it
    // would leave them open.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    // IsExpanded keeps a second click from building a second list.
    if (!IsActive() || !IsInteractable() || IsExpanded()) return;
    Canvas* canvas = nullptr;
    for (Transform* t = transform(); t && !canvas; t = t->parent()) canvas = t->GetComponent<Canvas>();
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    Transform* root = canvas->transform();
    // A full-screen catcher closes the list when something else is touched.
    RectTransform* blocker = RectTransform::Create("Blocker", root);
    // Stretched anchors with a zero size delta cover the root's rectangle exactly. The image is
    // fully transparent and is there to receive the click.
    blocker->SetAnchors(Vector2::zero, Vector2::one);
    blocker->SetSizeDelta(Vector2::zero);
    auto* catcher = blocker->gameObject()->AddComponent<Image>();
    catcher->SetColor({0, 0, 0, 0});
    // The listeners belong to objects that can outlive the dropdown, so they hold a Ref and check
    // it.
    Ref<Dropdown> self(this);
    blocker->gameObject()->AddComponent<Button>()->onClick().AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    _blocker = blocker->gameObject();

    RectTransform* me = rectTransform();
    Vector3 corners[4];
    me->GetWorldCorners(corners);
    // Corners 0 and 3 are bottom-left and bottom-right. In the root's space, x from 100 to 260
    // gives a list 160 wide centred on 180.
    Vector3 bottomLeft = root->InverseTransformPoint(corners[0]);
    Vector3 bottomRight = root->InverseTransformPoint(corners[3]);
    float width = bottomRight.x - bottomLeft.x;
    const int n = static_cast<int>(_options.size());
    RectTransform* list;
    std::vector<std::pair<Toggle*, Text*>> items;
    if (RectTransform* tpl = _template.Get()) {
        GameObject* copy = qm::Instantiate(tpl->gameObject(), root, false);
        copy->SetActive(true);
        list = copy->GetComponent<RectTransform>();
        Toggle* proto = copy->GetComponentInChildren<Toggle>(true);
        if (proto) {
            for (int i = 0; i < n; ++i) {
                GameObject* item = qm::Instantiate(proto->gameObject(), proto->transform()->parent(), false);
                item->SetActive(true);
                items.emplace_back(item->GetComponent<Toggle>(), item->GetComponentInChildren<Text>(true));
            }
            // The prototype stands for no option, so it is hidden once the copies exist.
            proto->gameObject()->SetActive(false);
        }
        // With both anchors at one point the size delta is the size itself, and a pivot at the top
        // makes the list hang down from the dropdown's bottom edge. The height comes from the
        // template.
        list->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        list->SetPivot({0.5f, 1.0f});
        list->SetSizeDelta({width, std::max(tpl->rect().height, 1.0f)});
    } else {
        list = RectTransform::Create("Dropdown List", root);
        list->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        list->SetPivot({0.5f, 1.0f});
        list->SetSizeDelta({width, itemHeight * static_cast<float>(n)});
        list->gameObject()->AddComponent<Image>();
        Font* font = itemFont ? itemFont : (_captionText ? _captionText->font() : Font::defaultFont());
        for (int i = 0; i < n; ++i) {
            RectTransform* row = RectTransform::Create("Item " + std::to_string(i), list->transform());
            row->SetAnchors({0, 1}, {1, 1});
            row->SetPivot({0.5f, 1.0f});
            row->SetSizeDelta({0, itemHeight});
            // Rows are placed downward from the top edge: at height 40, row 2 sits at -80.
            row->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
            row->gameObject()->AddComponent<Image>();
            auto* toggle = row->gameObject()->AddComponent<Toggle>();
            RectTransform* label = RectTransform::Create("Item Label", row->transform());
            label->SetAnchors(Vector2::zero, Vector2::one);
            // Insets the label by 10 units left and right, as its pivot is centred.
            label->SetSizeDelta({-20, 0});
            auto* text = label->gameObject()->AddComponent<Text>();
            text->SetFont(font);
            text->SetFontSize(std::max(10, Mathf::SaturateToInt(itemHeight * 0.5f)));
            text->SetAlignment(TextAnchor::MiddleLeft);
            text->SetColor({0.1f, 0.1f, 0.1f, 1});
            text->SetRaycastTarget(false);
            items.emplace_back(toggle, text);
        }
    }
    list->SetAnchoredPosition({(bottomLeft.x + bottomRight.x) * 0.5f, bottomLeft.y});
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto [toggle, text] = items[static_cast<size_t>(i)];
        if (text) text->SetText(_options[static_cast<size_t>(i)].text);
        if (!toggle) continue;
        toggle->SetIsOnWithoutNotify(i == _value);
        // The bool is ignored: clicking the option already chosen switches its toggle off, and
        // this still closes the list while SetValue changes nothing.
        toggle->onValueChanged().AddListener([self, i](bool) {
            if (Dropdown* d = self.Get()) {
                d->SetValue(i);
                d->Hide();
            }
        });
    }
    _list = list->gameObject();
}

void Dropdown::Hide() {
    // Clearing both references makes IsExpanded false right away, and a second call does nothing.
    if (GameObject* l = _list.Get()) Object::Destroy(l);
    if (GameObject* b = _blocker.Get()) Object::Destroy(b);
    _list = nullptr;
    _blocker = nullptr;
}

}  // namespace qm
