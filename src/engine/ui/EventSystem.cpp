/*
 * Tracks the selected object, drives the input module and gathers sorted raycast hits. Enabled
 * systems share one static list whose front entry is the current one, and only that one does work
 * in Update: it notifies the selected object, then runs the first active input module on its own
 * object. Both SetSelectedGameObject overloads end in the same guarded exchange of deselect and
 * select events.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"

namespace qm {

QM_REGISTER(EventSystem) {
    t.Name("EventSystem")
        .PrivateField<&EventSystem::_firstSelected>("firstSelected", SerializeField{})
        .Field<&EventSystem::sendNavigationEvents>("sendNavigationEvents")
        .Field<&EventSystem::pixelDragThreshold>("pixelDragThreshold");
}

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> all;
    return all;
}
}  // namespace

EventSystem* EventSystem::current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.front();
}

void EventSystem::SetCurrent(EventSystem* system) {
    auto& s = Systems();
    auto it = std::find(s.begin(), s.end(), system);
    if (it == s.end()) return;
    // Moves the system to the front and keeps the order of the rest: A, B, C with C made current
    // becomes C, A, B. Systems not in the list, null included, are ignored.
    s.erase(it);
    s.insert(s.begin(), system);
}

void EventSystem::Awake() {}

void EventSystem::OnEnable() {
    auto& s = Systems();
    // Appending leaves an already current system in place, and the search prevents a duplicate
    // entry.
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
    if (BaseInputModule* m = currentInputModule()) m->DeactivateModule();
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void EventSystem::Start() {
    // A selection made before Start takes precedence over the configured first one.
    if (!_selected && _firstSelected) SetSelectedGameObject(_firstSelected.Get());
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (Component* c : gameObject()->components())
        if (auto* m = dynamic_cast<BaseInputModule*>(c); m && m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::Update() {
    if (current() != this) return;
    if (GameObject* sel = _selected.Get()) {
        BaseEventData e(this);
        ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, e, &IUpdateSelectedHandler::OnUpdateSelected);
    }
    // The module is looked up after the selected object's handler has run, so a module that
    // handler enabled or disabled is taken into account.
    if (BaseInputModule* m = currentInputModule()) FrameLoop::Guard(m, [m] { m->Process(); });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData e(this);
    SetSelectedGameObject(go, e);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    // Handlers run inside the exchange below, so a nested selection from OnSelect or OnDeselect is
    // logged and refused, not interleaved.
    if (_selecting) {
        Debug::LogError("Attempting to select " + (go ? go->name() : std::string("null")) + " while already selecting an object.", this);
        return;
    }
    _selecting = true;
    if (go != _selected.Get()) {
        GameObject* old = _selected.Get();
        // During OnDeselect the old object is still the selected one; during OnSelect the new one
        // already is. Choosing the same object again sends neither event.
        if (old) ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
        _selected = go;
        if (go) ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
    }
    _selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    // Iterates over a copy, so a change to the registered raycasters during a Raycast call does
    // not disturb the loop.
    std::vector<BaseRaycaster*> raycasters = BaseRaycaster::all();
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled()) r->Raycast(data, results);
    // The front result is the topmost hit. Module priorities outrank the hit's own values: a hit
    // from a module with sort priority 2 precedes one from priority 1, whatever their
    // sortingOrder.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.module != b.module) {
            if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
                return a.module->sortOrderPriority() > b.module->sortOrderPriority();
            if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
                return a.module->renderOrderPriority() > b.module->renderOrderPriority();
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

}  // namespace qm
