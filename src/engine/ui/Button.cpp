/*
 * Turns left clicks and submit events into _onClick calls through one shared check of the button's
 * state.
 */
#include "engine/ui/Button.h"

#include "engine/ui/EventHandlers.h"

namespace qm {

QM_REGISTER(Button) { t.Name("Button").PrivateField<&Button::_onClick>("onClick", SerializeField{}); }

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    // Checked again because a listener run by Press may have deactivated or disabled the button.
    if (!IsActive() || !IsInteractable()) return;
    FlashPressed();
}

}  // namespace qm
