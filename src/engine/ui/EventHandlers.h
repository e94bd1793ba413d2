/*
 * Defines the objects passed to UI handlers and one small interface per kind of event. A sender
 * fills in a data object and passes it by reference, so handlers work on the same instance and can
 * mark it used. Raycasters produce RaycastResult values, which EventSystem sorts and
 * PointerEventData keeps for the current position and for the press. Selection, submit and cancel
 * events carry only the base data, moves carry AxisEventData, and pointer, drag and scroll events
 * carry PointerEventData.
 */
#pragma once
// The data UI events carry and the handler interfaces a component implements
// to receive them; all a control that only takes events needs.
//   MoveDirection, PointerButton, RaycastResult   values of the event data
//   BaseEventData, PointerEventData, AxisEventData
//   IEventSystemHandler and the seventeen I*Handler interfaces
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

// Forward declarations are enough because these types appear here only as pointers; code that
// calls into them needs their own headers.
class BaseRaycaster;
class Component;
class EventSystem;

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };
QM_DECLARE_ENUM(MoveDirection)

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
QM_DECLARE_ENUM(PointerButton)

struct RaycastResult {
    Ref<GameObject> gameObject;
    // Whoever fills in a result must set this: EventSystem::RaycastAll reads priorities through it
    // when two hits come from different modules.
    BaseRaycaster* module = nullptr;
    // Among hits otherwise equal in the sort, the smaller distance comes first.
    float distance = 0.0f;
    // Last tie-breaker in the sort, lower first.
    int index = 0;
    int depth = 0;
    // Higher values sort first, once the module priorities are equal.
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    // Becomes false when the reference no longer yields an object, so a stored result should be
    // tested again before use.
    bool isValid() const { return gameObject.Get() != nullptr; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : _system(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem() const { return _system; }
    GameObject* selectedObject() const;
    bool used() const { return _used; }
    // Only sets a flag; it stays set until Reset, so an instance used for several events must be
    // reset in between.
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    // Not owned, and may be null: selectedObject then returns null.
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
    // These are Refs because the data can outlive the objects it names; call Get and test the
    // result each time.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick;
    std::vector<Ref<GameObject>> hovered;
    // Comparing the squared length avoids a square root; any nonzero movement counts, with no
    // threshold.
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
    // Stays None until the sender sets it, independently of moveVector.
    MoveDirection moveDir = MoveDirection::None;
};

// Handler interfaces; a component implements the ones it wants.
struct IEventSystemHandler { virtual ~IEventSystemHandler() = default; };
// The base is inherited virtually so that a component with several handlers, such as Dropdown with
// click, submit and cancel, holds a single IEventSystemHandler and converts to it without
// ambiguity.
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

}  // namespace qm
