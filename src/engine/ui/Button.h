#pragma once
// Button: runs its onClick when clicked or submitted while interactable.
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/Selectable.h"

namespace qm {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QM_OBJECT(Button, Selectable)
public:
    PersistentEvent& onClick() { return _onClick; }
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    void Press();
    PersistentEvent _onClick;
};

}  // namespace qm
