/*
 * Registers the trigger types and hands each received event to its matching entries. The class's
 * handler methods call Fire with their own type, and Fire walks the triggers in list order, so
 * several entries of one type run in the order they were added.
 */
#include "engine/ui/EventTrigger.h"
#include "engine/ui/EventHandlers.h"

namespace qm {

QM_REGISTER_ENUM(EventTriggerType) {
    e.Name("EventTriggerType")
        .Values(QM_ENUMERATORS(EventTriggerType, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
            Drag, Drop, Scroll, UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag,
            Submit, Cancel));
}
QM_REGISTER(TriggerEvent) { t.Name("EventTrigger.TriggerEvent"); }
QM_REGISTER(EventTrigger::Entry) {
    t.Name("EventTrigger.Entry").Field<&EventTrigger::Entry::eventID>("eventID").Field<&EventTrigger::Entry::callback>("callback");
}
QM_REGISTER(EventTrigger) { t.Name("EventTrigger").Field<&EventTrigger::triggers>("triggers"); }

TriggerEvent& EventTrigger::Add(EventTriggerType type) {
    triggers.push_back({type, {}});
    return triggers.back().callback;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e) {
    // Entries may be added from a callback: walk by index over a count taken now.
    size_t n = triggers.size();
    // The second bound ends the walk early when a callback has shortened the list.
    for (size_t i = 0; i < n && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            // Invoked through a copy: a callback that adds an entry can reallocate triggers and
            // destroy the original while it runs.
            TriggerEvent callback = triggers[i].callback;
            callback.Invoke(&e);
        }
}

}  // namespace qm
