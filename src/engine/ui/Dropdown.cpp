/*
 * Keeps a list of options with one chosen index and builds a temporary popup to pick from. Show
 * creates a blocker and a list under the root canvas, from the template or from plain parts, and
 * wires each row's toggle to SetValue and then Hide. Changes of value go through Set, which
 * clamps, refreshes the caption and optionally fires the event; ClearOptions resets the index
 * itself. The popup objects live outside the dropdown's own hierarchy, so Hide has to destroy them
 * explicitly.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"

namespace qm {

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

void Dropdown::SetOptions(std::vector<OptionData> o) {
    _options = std::move(o);
    // Fits the old index to the new options and fires the event if it moves: index 4 with two
    // options becomes 1.
    Set(_value, true);
    // Needed even when Set returns early, because the same index may now carry a different text.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    // Written directly, so clearing does not fire onValueChanged.
    _value = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool send) {
    int n = static_cast<int>(_options.size());
    // The empty case is separate because std::clamp requires its lower bound not to exceed the
    // upper one, and n - 1 would be -1. With three options a request for 5 gives 2.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (v == _value) return;
    _value = v;
    RefreshShownValue();
    if (send) _onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
    // The index is checked again because _value is also a serialized field and can arrive without
    // passing through Set. An index out of range shows an empty caption.
    if (Text* t = _captionText.Get())
        t->SetText(_value >= 0 && _value < static_cast<int>(_options.size()) ? _options[static_cast<size_t>(_value)].text : "");
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The popup hangs under the root canvas, so it would stay on screen if only the dropdown were
    // disabled.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || IsExpanded()) return;
    Canvas* canvas = nullptr;
    // Finds the nearest canvas at or above this object; without one there is nowhere to put the
    // popup and nothing is created.
    for (Transform* t = transform(); t && !canvas; t = t->parent()) canvas = t->GetComponent<Canvas>();
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    Transform* root = canvas->transform();
    // A full-screen catcher closes the list when something else is touched.
    RectTransform* blocker = RectTransform::Create("Blocker", root);
    blocker->SetAnchors(Vector2::zero, Vector2::one);
    blocker->SetSizeDelta(Vector2::zero);
    auto* catcher = blocker->gameObject()->AddComponent<Image>();
    // Zero alpha keeps the catcher invisible; the Image is there to be hit, not seen.
    catcher->SetColor({0, 0, 0, 0});
    // The callbacks hold a Ref instead of the raw pointer, so they can test whether the dropdown
    // is still there when they run.
    Ref<Dropdown> self(this);
    blocker->gameObject()->AddComponent<Button>()->onClick().AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    _blocker = blocker->gameObject();

    RectTransform* me = rectTransform();
    Vector3 corners[4];
    me->GetWorldCorners(corners);
    // Corners 0 and 3 are bottom left and bottom right. Converting them to the root's space gives
    // a width in the units the list is sized in, whatever scaling lies between.
    Vector3 bottomLeft = root->InverseTransformPoint(corners[0]);
    Vector3 bottomRight = root->InverseTransformPoint(corners[3]);
    float width = bottomRight.x - bottomLeft.x;
    const int n = static_cast<int>(_options.size());
    RectTransform* list;
    std::vector<std::pair<Toggle*, Text*>> items;
    if (RectTransform* tpl = _template.Get()) {
        GameObject* copy = qm::Instantiate(tpl->gameObject(), root, false);
        // The template is kept inactive, so its copy must be switched on.
        copy->SetActive(true);
        list = copy->GetComponent<RectTransform>();
        Toggle* proto = copy->GetComponentInChildren<Toggle>(true);
        if (proto) {
            for (int i = 0; i < n; ++i) {
                GameObject* item = qm::Instantiate(proto->gameObject(), proto->transform()->parent(), false);
                item->SetActive(true);
                items.emplace_back(item->GetComponent<Toggle>(), item->GetComponentInChildren<Text>(true));
            }
            // The prototype is hidden after cloning, or it would show as an extra row. A template
            // without a Toggle leaves items empty.
            proto->gameObject()->SetActive(false);
        }
        list->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        list->SetPivot({0.5f, 1.0f});
        list->SetSizeDelta({width, std::max(tpl->rect().height, 1.0f)});
    } else {
        list = RectTransform::Create("Dropdown List", root);
        list->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        list->SetPivot({0.5f, 1.0f});
        list->SetSizeDelta({width, itemHeight * static_cast<float>(n)});
        list->gameObject()->AddComponent<Image>();
        // The font comes from itemFont, then from the caption, then from the default.
        Font* font = itemFont ? itemFont : (_captionText ? _captionText->font() : Font::defaultFont());
        for (int i = 0; i < n; ++i) {
            RectTransform* row = RectTransform::Create("Item " + std::to_string(i), list->transform());
            row->SetAnchors({0, 1}, {1, 1});
            row->SetPivot({0.5f, 1.0f});
            row->SetSizeDelta({0, itemHeight});
            // Rows hang from the top edge, so offsets are negative: at height 40, row 2 sits at
            // -80.
            row->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
            row->gameObject()->AddComponent<Image>();
            auto* toggle = row->gameObject()->AddComponent<Toggle>();
            RectTransform* label = RectTransform::Create("Item Label", row->transform());
            label->SetAnchors(Vector2::zero, Vector2::one);
            label->SetSizeDelta({-20, 0});
            auto* text = label->gameObject()->AddComponent<Text>();
            text->SetFont(font);
            // Half the row height with a floor of 10: a height of 40 gives 20, a height of 12
            // gives 10.
            text->SetFontSize(std::max(10, Mathf::SaturateToInt(itemHeight * 0.5f)));
            text->SetAlignment(TextAnchor::MiddleLeft);
            text->SetColor({0.1f, 0.1f, 0.1f, 1});
            text->SetRaycastTarget(false);
            items.emplace_back(toggle, text);
        }
    }
    // With the pivot at top centre, this hangs the list from the middle of the dropdown's bottom
    // edge: corners at -100 and 60 give a width of 160 and x = -20.
    list->SetAnchoredPosition({(bottomLeft.x + bottomRight.x) * 0.5f, bottomLeft.y});
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto [toggle, text] = items[static_cast<size_t>(i)];
        if (text) text->SetText(_options[static_cast<size_t>(i)].text);
        if (!toggle) continue;
        // The initial state is set silently and before the listener is added, so opening the list
        // does not choose anything.
        toggle->SetIsOnWithoutNotify(i == _value);
        // The bool is ignored so that clicking the current option, which switches its toggle off,
        // still closes the list; Set then sees an equal value and fires nothing.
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
    if (GameObject* l = _list.Get()) Object::Destroy(l);
    if (GameObject* b = _blocker.Get()) Object::Destroy(b);
    // Clearing the references makes IsExpanded false at once. Calling Hide with nothing open does
    // nothing.
    _list = nullptr;
    _blocker = nullptr;
}

}  // namespace qm
