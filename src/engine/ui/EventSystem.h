#pragma once
// The event system: pointers (mouse and every finger), navigation and
// submit/cancel reach UI objects as events. Pointer events go to the first
// handler found from the object under the pointer up through its ancestors.
// Each pointer is captured by the object that took its down: drag, up and
// end-of-drag go there even when the pointer has left it. Events to objects
// destroyed meanwhile are dropped.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class BaseInputModule;

class EventSystem final : public UIBehaviour {
    QM_OBJECT(EventSystem, UIBehaviour)
public:
    // The enabled event system that processes input: the first enabled one
    // (setting it moves that one to the front).
    static EventSystem* current();
    static void SetCurrent(EventSystem* system);

    GameObject* firstSelectedGameObject() const { return _firstSelected.Get(); }
    void SetFirstSelectedGameObject(GameObject* go) { _firstSelected = go; }
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the previous object and selects this one (null: none);
    // ignored while a selection is being made.
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool alreadySelecting() const { return _selecting; }
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every raycaster's hits, best first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    BaseInputModule* currentInputModule() const;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    Ref<GameObject> _firstSelected;
    Ref<GameObject> _selected;
    bool _selecting = false;
};

}  // namespace qm
