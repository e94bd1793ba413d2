#pragma once
// EventTrigger: forwards the events an object receives to entries wired in the
// scene or in code, one entry per event type.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PersistentEvent.h"

namespace qm {

enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};
QM_DECLARE_ENUM(EventTriggerType)

// Event of an EventTrigger entry; its listeners get the event's data.
struct TriggerEvent : PersistentEventT<BaseEventData*> {
    QM_TYPE(TriggerEvent, PersistentEventBase)
};

// Forwards every event it receives to the entries of that type (entries can
// be added at run time).
class EventTrigger final : public ScriptBehaviour,
                           public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                           public IPointerUpHandler, public IPointerClickHandler, public IDragHandler,
                           public IDropHandler, public IScrollHandler, public IUpdateSelectedHandler,
                           public ISelectHandler, public IDeselectHandler, public IMoveHandler,
                           public IInitializePotentialDragHandler, public IBeginDragHandler,
                           public IEndDragHandler, public ISubmitHandler, public ICancelHandler {
    QM_OBJECT(EventTrigger, ScriptBehaviour)
public:
    struct Entry {
        QM_TYPE(Entry, NoBase)
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };
    std::vector<Entry> triggers;
    // Adds an entry and returns its callback (valid until the next add).
    TriggerEvent& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Fire(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Fire(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Fire(EventTriggerType::Deselect, e); }
    void OnMove(AxisEventData& e) override { Fire(EventTriggerType::Move, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnSubmit(BaseEventData& e) override { Fire(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Fire(EventTriggerType::Cancel, e); }

private:
    void Fire(EventTriggerType type, BaseEventData& e);
};

}  // namespace qm
