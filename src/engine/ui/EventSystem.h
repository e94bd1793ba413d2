#pragma once
// The event system: pointers (mouse and every finger), navigation and
// submit/cancel reach UI objects as events. Pointer events go to the first
// handler found from the object under the pointer up through its ancestors.
// Each pointer is captured by the object that took its down: drag, up and
// end-of-drag go there even when the pointer has left it. Events to objects
// destroyed meanwhile are dropped.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/InputActions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/PersistentEvent.h"

namespace qm {

class EventSystem;
class BaseRaycaster;
class Graphic;

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };
QM_DECLARE_ENUM(MoveDirection)

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
QM_DECLARE_ENUM(PointerButton)

struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0.0f;
    int index = 0;
    int depth = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject.Get() != nullptr; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : _system(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem() const { return _system; }
    GameObject* selectedObject() const;
    bool used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    EventSystem* _system;
    bool _used = false;
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    // Mouse buttons -1, -2, -3; fingers their touch id (never INT_MIN).
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    PointerButton button = PointerButton::Left;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick;
    std::vector<Ref<GameObject>> hovered;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    // The camera of the canvas that was hit (null for overlays).
    Component* enterEventCamera() const;
    Component* pressEventCamera() const;
};

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// Handler interfaces; a component implements the ones it wants.
struct IEventSystemHandler { virtual ~IEventSystemHandler() = default; };
struct IPointerEnterHandler : virtual IEventSystemHandler { virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler : virtual IEventSystemHandler { virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler : virtual IEventSystemHandler { virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler : virtual IEventSystemHandler { virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler : virtual IEventSystemHandler { virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler : virtual IEventSystemHandler { virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct IBeginDragHandler : virtual IEventSystemHandler { virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler : virtual IEventSystemHandler { virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler : virtual IEventSystemHandler { virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IDropHandler : virtual IEventSystemHandler { virtual void OnDrop(PointerEventData& e) = 0; };
struct IScrollHandler : virtual IEventSystemHandler { virtual void OnScroll(PointerEventData& e) = 0; };
struct IUpdateSelectedHandler : virtual IEventSystemHandler { virtual void OnUpdateSelected(BaseEventData& e) = 0; };
struct ISelectHandler : virtual IEventSystemHandler { virtual void OnSelect(BaseEventData& e) = 0; };
struct IDeselectHandler : virtual IEventSystemHandler { virtual void OnDeselect(BaseEventData& e) = 0; };
struct IMoveHandler : virtual IEventSystemHandler { virtual void OnMove(AxisEventData& e) = 0; };
struct ISubmitHandler : virtual IEventSystemHandler { virtual void OnSubmit(BaseEventData& e) = 0; };
struct ICancelHandler : virtual IEventSystemHandler { virtual void OnCancel(BaseEventData& e) = 0; };

class ExecuteEvents {
public:
    // Runs f on every enabled handler T on the object; true when one ran.
    template <class T, class D>
    static bool Execute(GameObject* target, D& data, void (T::*f)(D&));
    // Execute on the first object from target upwards that has a handler T;
    // returns that object.
    template <class T, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (T::*f)(D&));
    template <class T>
    static GameObject* GetEventHandler(GameObject* root);
    template <class T>
    static bool CanHandle(GameObject* go);
};

class BaseRaycaster : public UIBehaviour {
    QM_OBJECT(BaseRaycaster, UIBehaviour)
public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    virtual Component* eventCamera() const { return nullptr; }
    // Results of higher priority come first.
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }
    static const std::vector<BaseRaycaster*>& all();

protected:
    BaseRaycaster() = default;
    void OnEnable() override;
    void OnDisable() override;
};

// Hits the graphics of the canvas on its object: raycast targets under the
// point, inside every mask above them, not in a canvas group that lets rays
// through; the front-most (drawn last) first.
class GraphicRaycaster final : public BaseRaycaster {
    QM_OBJECT(GraphicRaycaster, BaseRaycaster)
public:
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    Component* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
};

class BaseInputModule : public UIBehaviour {
    QM_OBJECT(BaseInputModule, UIBehaviour)
public:
    virtual void Process() = 0;
    // Forgets pointers (and sends their exits), e.g. when the system is disabled.
    virtual void DeactivateModule() {}
    virtual bool IsPointerOverGameObject(int pointerId) const { (void)pointerId; return false; }

protected:
    BaseInputModule() = default;
    EventSystem* eventSystem() const;
    void OnEnable() override;
    void OnDisable() override;
};

// Mouse, touches, and navigation from the UI map of an action asset (the
// project-wide one unless set): Navigate, Submit, Cancel.
class InputSystemUIInputModule final : public BaseInputModule {
    QM_OBJECT(InputSystemUIInputModule, BaseInputModule)
public:
    float moveRepeatDelay = 0.5f;
    float moveRepeatRate = 0.1f;
    bool deselectOnBackgroundClick = true;
    InputActionAsset* actionsAsset() const;
    void SetActionsAsset(InputActionAsset* a) { _actions = a; }

    void Process() override;
    void DeactivateModule() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    // The data of a pointer that is down or hovering, or null.
    PointerEventData* GetPointerData(int pointerId) const;

private:
    void OnDisable() override;
    PointerEventData& Pointer(int id, bool& created);
    void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, bool isTouch);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ProcessNavigation();
    void Raycast(PointerEventData& data);

    Ref<InputActionAsset> _actions;
    std::unordered_map<int, std::unique_ptr<PointerEventData>> _pointers;
    MoveDirection _lastMove = MoveDirection::None;
    double _nextMoveTime = 0.0;
    int _consecutiveMoves = 0;
    Vector2 _lastMousePosition{-1e9f, -1e9f};
};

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
class EventTrigger final : public MonoBehaviour,
                           public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                           public IPointerUpHandler, public IPointerClickHandler, public IDragHandler,
                           public IDropHandler, public IScrollHandler, public IUpdateSelectedHandler,
                           public ISelectHandler, public IDeselectHandler, public IMoveHandler,
                           public IInitializePotentialDragHandler, public IBeginDragHandler,
                           public IEndDragHandler, public ISubmitHandler, public ICancelHandler {
    QM_OBJECT(EventTrigger, MonoBehaviour)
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

// ---- templates ----

namespace ui_detail {
bool HandlerLive(const Component* c);
}

template <class T, class D>
bool ExecuteEvents::Execute(GameObject* target, D& data, void (T::*f)(D&)) {
    if (!target) return false;
    Ref<GameObject> alive(target);
    std::vector<Ref<Component>> handlers;
    for (Component* c : target->components())
        if (dynamic_cast<T*>(c) && ui_detail::HandlerLive(c)) handlers.emplace_back(c);
    for (auto& h : handlers) {
        Component* c = h.Get();
        if (!c || !alive.Get() || !ui_detail::HandlerLive(c)) continue;
        T* t = dynamic_cast<T*>(c);
        FrameLoop::Guard(c, [&] { (t->*f)(data); });
    }
    return !handlers.empty();
}

template <class T>
bool ExecuteEvents::CanHandle(GameObject* go) {
    if (!go) return false;
    for (Component* c : go->components())
        if (dynamic_cast<T*>(c) && ui_detail::HandlerLive(c)) return true;
    return false;
}

template <class T>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandle<T>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class T, class D>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, D& data, void (T::*f)(D&)) {
    GameObject* handler = GetEventHandler<T>(root);
    if (handler) Execute<T>(handler, data, f);
    return handler;
}

}  // namespace qm
