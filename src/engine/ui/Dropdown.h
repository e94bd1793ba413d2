#pragma once
// Dropdown: a caption showing the chosen option and a list shown on click.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Font.h"

namespace qm {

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
