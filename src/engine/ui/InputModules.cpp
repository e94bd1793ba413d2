/*
 * Turns the frame's touch, mouse and UI action state into calls on event handler interfaces of
 * scene objects. Process is the entry: each active pointer gets its PointerEventData refreshed,
 * then ProcessPointer raycasts and runs press, hover, drag and release in a fixed order;
 * navigation comes last and acts on the event system's selection. The _pointers map carries state
 * between frames, keyed by touch id for fingers and by negative ids for mouse buttons. A press
 * records its targets in that data, and later frames read them to decide on drags, clicks and
 * drops.
 */
#include "engine/ui/InputModules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace qm {

QM_REGISTER(BaseInputModule) { t.Name("BaseInputModule"); }
QM_REGISTER(InputSystemUIInputModule) {
    t.Name("InputSystemUIInputModule")
        .Field<&InputSystemUIInputModule::moveRepeatDelay>("moveRepeatDelay")
        .Field<&InputSystemUIInputModule::moveRepeatRate>("moveRepeatRate")
        .Field<&InputSystemUIInputModule::deselectOnBackgroundClick>("deselectOnBackgroundClick")
        .PrivateField<&InputSystemUIInputModule::_actions>("actions", SerializeField{});
}

// Looked up on every call and can be null. Process checks it once, and the helpers it calls
// dereference the result without a check of their own.
EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {}
void BaseInputModule::OnDisable() {}

InputActionAsset* InputSystemUIInputModule::actionsAsset() const {
    InputActionAsset* a = _actions.Get();
    return a ? a : InputActionAsset::projectWide();
}

void InputSystemUIInputModule::OnDisable() { DeactivateModule(); }

void InputSystemUIInputModule::DeactivateModule() {
    // A null target sends exit to everything still hovered, which must happen before the clear
    // drops the hover lists.
    for (auto& [id, p] : _pointers) HandlePointerExitAndEnter(*p, nullptr);
    _pointers.clear();
}

// Finds or creates the data for an id. The map holds unique_ptrs, so the returned reference
// survives later insertions, but not the erasing of its own entry.
PointerEventData& InputSystemUIInputModule::Pointer(int id, bool& created) {
    auto it = _pointers.find(id);
    created = it == _pointers.end();
    if (created) {
        auto p = std::make_unique<PointerEventData>(eventSystem());
        p->pointerId = id;
        it = _pointers.emplace(id, std::move(p)).first;
    }
    return *it->second;
}

PointerEventData* InputSystemUIInputModule::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.get();
}

bool InputSystemUIInputModule::IsPointerOverGameObject(int pointerId) const {
    PointerEventData* p = GetPointerData(pointerId);
    return p && p->pointerEnter.Get() != nullptr;
}

void InputSystemUIInputModule::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    eventSystem()->RaycastAll(data, hits);
    // With no hit the result is reset, so an object from the previous frame can't linger as the
    // current target.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void InputSystemUIInputModule::Process() {
    EventSystem* es = eventSystem();
    if (!es || EventSystem::current() != es) return;
    // Fingers: one pointer each, by touch id.
    const auto& touches = InputSystem::touchscreen().touches();
    for (const Touch& t : touches) {
        bool created;
        PointerEventData& p = Pointer(t.touchId, created);
        bool pressed = t.began();
        // A new or just pressed finger has no meaningful previous position, so its delta is zero
        // rather than a jump from the old or default one.
        p.delta = created || pressed ? Vector2::zero : t.position - p.position;
        p.position = t.position;
        p.button = PointerButton::Left;
        ProcessPointer(p, pressed, t.ended(), true);
    }
    // Fingers that vanished without an end (focus loss) leave their objects.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        // Ids of 0 and up belong to fingers; the negative mouse ids must survive this sweep.
        // Fingers that ended normally were already erased by ProcessRelease.
        if (it->first >= 0 && !InputSystem::touchscreen().FindTouch(it->first)) {
            PointerEventData& p = *it->second;
            if (GameObject* press = p.pointerPress.Get()) ExecuteEvents::Execute<IPointerUpHandler>(press, p, &IPointerUpHandler::OnPointerUp);
            if (GameObject* d = p.pointerDrag.Get(); d && p.dragging) ExecuteEvents::Execute<IEndDragHandler>(d, p, &IEndDragHandler::OnEndDrag);
            HandlePointerExitAndEnter(p, nullptr);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
    // Mouse: the left button's data carries hover and scroll.
    Mouse& mouse = InputSystem::mouse();
    if (mouse.seen()) {
        static const MouseButton BUTTONS[3] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
        for (int b = 0; b < 3; ++b) {
            const ButtonState& s = mouse.button(BUTTONS[b]);
            // Left, right and middle become ids -1, -2 and -3, clear of the touch ids.
            int id = -1 - b;
            // Right and middle cost no raycast while idle. A button released this frame still
            // passes, so its release gets processed.
            if (b > 0 && !s.held && !s.wasReleasedThisFrame() && !_pointers.count(id)) continue;
            bool created;
            PointerEventData& p = Pointer(id, created);
            p.delta = created ? Vector2::zero : mouse.position() - p.position;
            p.position = mouse.position();
            // The cast relies on PointerButton numbering its values in the order of BUTTONS.
            p.button = static_cast<PointerButton>(b);
            // Only the left button's data gets the wheel, otherwise one scroll would show up under
            // several pointers.
            p.scrollDelta = b == 0 ? mouse.scroll() : Vector2::zero;
            ProcessPointer(p, s.wasPressedThisFrame(), s.wasReleasedThisFrame(), false);
            if (b == 0 && p.IsScrolling())
                ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject.Get(), p, &IScrollHandler::OnScroll);
            // Has to be the last step of the pass, since p refers to the erased entry.
            if (b > 0 && !s.held) _pointers.erase(id);
        }
    }
    ProcessNavigation();
}

// Raycasts first because press, hover and release all read pointerCurrentRaycast. A press and
// release in the same frame both run, press first.
void InputSystemUIInputModule::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    Raycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) ProcessPress(data);
    if (!released) {
        // A finger's hover follows it only while it has a press target. Once a drag on another
        // object clears that target, hover stays put until release.
        if (!isTouch || data.pointerPress || pressed) HandlePointerExitAndEnter(data, over);
        ProcessDrag(data);
        return;
    }
    // One more drag step delivers the last movement before the release ends the drag.
    ProcessDrag(data);
    ProcessRelease(data, isTouch);
}

void InputSystemUIInputModule::ProcessPress(PointerEventData& data) {
    EventSystem* es = eventSystem();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    // Set before OnInitializePotentialDrag is sent, so that handler can switch the threshold off
    // for this press.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Compares the select handler found from the hit object, not the hit itself, so pressing a
    // label inside the selected button keeps the selection. Clearing comes before OnPointerDown,
    // so a handler that selects itself there isn't undone.
    if (deselectOnBackgroundClick && ExecuteEvents::GetEventHandler<ISelectHandler>(over) != es->currentSelectedGameObject())
        es->SetSelectedGameObject(nullptr, data);
    if (data.pointerEnter.Get() != over) HandlePointerExitAndEnter(data, over);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // When no object took the pointer down, the click handler stands in as the press target.
    if (!pressed) pressed = click;
    float now = Time::unscaledTime();
    if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3f)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerClick = click;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* d = data.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Sends up, click, drop and end drag in that order. The fields are cleared only after the handlers
// that may read them have run, so pointerDrag outlives the drop.
void InputSystemUIInputModule::ProcessRelease(PointerEventData& data, bool isTouch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (GameObject* p = data.pointerPress.Get()) ExecuteEvents::Execute<IPointerUpHandler>(p, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = data.pointerClick.Get();
    // A click needs the same handler at press and release: pressing a button's icon and releasing
    // on its label counts, sliding to another button doesn't.
    if (click && click == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(click, data, &IPointerClickHandler::OnPointerClick);
    if (data.pointerDrag.Get() && data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data, &IDropHandler::OnDrop);
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    if (GameObject* d = data.pointerDrag.Get(); d && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d, data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (isTouch) {
        HandlePointerExitAndEnter(data, nullptr);
        _pointers.erase(data.pointerId);  // data is gone after this
        return;
    }
    // ProcessPointer skips the hover update on a release frame, so it is made up here. Passing
    // null first makes shared ancestors get an exit and a fresh enter too.
    if (over != data.pointerEnter.Get()) {
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over);
    }
}

void InputSystemUIInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(eventSystem()->pixelDragThreshold);
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag. Distance is measured from the press position, so slow movement
        // adds up.
        if (!data.useDragThreshold || (data.position - data.pressPosition).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A drag handler other than the pressed object takes over: the pressed one gets its up now and
    // loses the click. If both are the same object, it stays eligible for a click after the drag.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again because the handlers above may have changed it. OnDrag is sent every frame of a
    // drag, even when the pointer rests.
    if (GameObject* d = data.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, data, &IDragHandler::OnDrag);
}

// Moves hover from the old target to newEnter. For siblings A and B under a panel, A gets exit and
// B gets enter, while the panel hears nothing and stays in data.hovered.
void InputSystemUIInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
        // Iterates a copy, so a handler that alters data.hovered can't invalidate the loop.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            if (GameObject* g = h.Get()) ExecuteEvents::Execute<IPointerExitHandler>(g, data, &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (oldEnter == newEnter) return;
    // The common ancestor keeps its hover.
    GameObject* common = nullptr;
    // Walks up from the old target, so the first match is the nearest shared ancestor. It may be
    // either target itself: moving from a parent to its child exits nothing.
    for (Transform* a = oldEnter ? oldEnter->transform() : nullptr; a && !common; a = a->parent())
        for (Transform* b = newEnter->transform(); b; b = b->parent())
            if (a == b) {
                common = a->gameObject();
                break;
            }
    if (oldEnter) {
        for (Transform* t = oldEnter->transform(); t; t = t->parent()) {
            if (common && t == common->transform()) break;
            ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), data, &IPointerExitHandler::OnPointerExit);
            auto& h = data.hovered;
            h.erase(std::remove_if(h.begin(), h.end(), [&](const Ref<GameObject>& r) { return r.Get() == t->gameObject(); }), h.end());
        }
    }
    data.pointerEnter = newEnter;
    // Enters from the target upward and stops below the common ancestor, which is already in the
    // hovered list.
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(t->gameObject());
    }
}

void InputSystemUIInputModule::ProcessNavigation() {
    EventSystem* es = eventSystem();
    if (!es->sendNavigationEvents) return;
    InputActionAsset* asset = actionsAsset();
    InputActionMap* ui = asset ? asset->FindActionMap("UI") : nullptr;
    if (!ui) return;
    // A disabled map would report no input, so it is switched on here on demand.
    if (!ui->enabled()) ui->Enable();
    GameObject* sel = es->currentSelectedGameObject();
    Vector2 v = ui->FindAction("Navigate") ? ui->FindAction("Navigate")->ReadValue<Vector2>() : Vector2::zero;
    MoveDirection dir = MoveDirection::None;
    if (v.sqrMagnitude() > 0.6f * 0.6f) {
        // The larger axis wins and a tie goes to vertical: (0.5, 0.5) passes the length test with
        // 0.5 > 0.36 and gives Up.
        if (std::fabs(v.x) > std::fabs(v.y))
            dir = v.x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
        else
            dir = v.y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
    }
    double now = Time::unscaledTimeAsDouble();
    // Returning to neutral forgets the direction, so the next push acts at once instead of waiting
    // for the repeat time.
    if (dir == MoveDirection::None) {
        _lastMove = MoveDirection::None;
        _consecutiveMoves = 0;
    } else if (dir != _lastMove || now >= _nextMoveTime) {
        // With nothing selected (a pointer cleared it), the first move selects
        // the system's first selection again.
        GameObject* first = es->firstSelectedGameObject();
        // This move only restores the selection; no OnMove is sent for it.
        if (!sel && first && first->activeInHierarchy()) {
            es->SetSelectedGameObject(first);
        } else if (sel) {
            AxisEventData e(es);
            e.moveVector = v;
            e.moveDir = dir;
            ExecuteEvents::Execute<IMoveHandler>(sel, e, &IMoveHandler::OnMove);
        }
        // Must run before _lastMove changes. With a delay of 0.5 and a rate of 0.1, a held
        // direction moves at about 0, 0.5 and 0.6 seconds.
        _nextMoveTime = now + (dir != _lastMove ? moveRepeatDelay : moveRepeatRate);
        _consecutiveMoves = dir != _lastMove ? 1 : _consecutiveMoves + 1;
        _lastMove = dir;
    }
    // The move may have changed the selection, so submit goes to the new object. It is read again
    // before cancel, as a submit handler may change or clear it.
    sel = es->currentSelectedGameObject();
    if (!sel) return;
    BaseEventData e(es);
    if (InputAction* submit = ui->FindAction("Submit"); submit && submit->WasPressedThisFrame())
        ExecuteEvents::Execute<ISubmitHandler>(sel, e, &ISubmitHandler::OnSubmit);
    sel = es->currentSelectedGameObject();
    if (InputAction* cancel = ui->FindAction("Cancel"); sel && cancel && cancel->WasPressedThisFrame())
        ExecuteEvents::Execute<ICancelHandler>(sel, e, &ICancelHandler::OnCancel);
}

}  // namespace qm
