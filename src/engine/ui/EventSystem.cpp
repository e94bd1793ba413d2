#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qm {

QM_REGISTER_ENUM(MoveDirection) {
    e.Name("MoveDirection").Values(QM_ENUMERATORS(MoveDirection, Left, Up, Right, Down, None));
}
QM_REGISTER_ENUM(PointerButton) {
    e.Name("PointerEventData.InputButton").Values(QM_ENUMERATORS(PointerButton, Left, Right, Middle));
}
QM_REGISTER_ENUM(EventTriggerType) {
    e.Name("EventTriggerType")
        .Values(QM_ENUMERATORS(EventTriggerType, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
            Drag, Drop, Scroll, UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag,
            Submit, Cancel));
}

QM_REGISTER(BaseRaycaster) { t.Name("BaseRaycaster"); }
QM_REGISTER(GraphicRaycaster) {
    t.Name("GraphicRaycaster").Field<&GraphicRaycaster::ignoreReversedGraphics>("ignoreReversedGraphics");
}
QM_REGISTER(BaseInputModule) { t.Name("BaseInputModule"); }
QM_REGISTER(InputSystemUIInputModule) {
    t.Name("InputSystemUIInputModule")
        .Field<&InputSystemUIInputModule::moveRepeatDelay>("moveRepeatDelay")
        .Field<&InputSystemUIInputModule::moveRepeatRate>("moveRepeatRate")
        .Field<&InputSystemUIInputModule::deselectOnBackgroundClick>("deselectOnBackgroundClick")
        .PrivateField<&InputSystemUIInputModule::_actions>("actions", SerializeField{});
}
QM_REGISTER(EventSystem) {
    t.Name("EventSystem")
        .PrivateField<&EventSystem::_firstSelected>("firstSelected", SerializeField{})
        .Field<&EventSystem::sendNavigationEvents>("sendNavigationEvents")
        .Field<&EventSystem::pixelDragThreshold>("pixelDragThreshold");
}
QM_REGISTER(TriggerEvent) { t.Name("EventTrigger.TriggerEvent"); }
QM_REGISTER(EventTrigger::Entry) {
    t.Name("EventTrigger.Entry").Field<&EventTrigger::Entry::eventID>("eventID").Field<&EventTrigger::Entry::callback>("callback");
}
QM_REGISTER(EventTrigger) { t.Name("EventTrigger").Field<&EventTrigger::triggers>("triggers"); }

namespace ui_detail {
bool HandlerLive(const Component* c) {
    if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}
}  // namespace ui_detail

GameObject* BaseEventData::selectedObject() const { return _system ? _system->currentSelectedGameObject() : nullptr; }

Component* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module && pointerCurrentRaycast.isValid() ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

Component* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module && pointerPressRaycast.isValid() ? pointerPressRaycast.module->eventCamera() : nullptr;
}

// ---- raycasters ----

namespace {
std::vector<BaseRaycaster*>& Raycasters() {
    static std::vector<BaseRaycaster*> all;
    return all;
}

// Graphics under the canvas in draw order (parents before children).
void Collect(Transform* t, std::vector<Graphic*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Component* c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Raycasters(); }

void BaseRaycaster::OnEnable() {
    auto& r = Raycasters();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void BaseRaycaster::OnDisable() {
    auto& r = Raycasters();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Component* GraphicRaycaster::eventCamera() const {
    Canvas* c = GetComponent<Canvas>();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->renderMode() != RenderMode::WorldSpace ? c->sortingOrder() : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = GetComponent<Canvas>();
    return c && c->renderMode() != RenderMode::WorldSpace ? c->rootCanvas()->renderOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Component* cam = eventCamera();
    Vector2 sp = data.position;
    std::vector<Graphic*> graphics;
    Collect(canvas->transform(), graphics);
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
        Graphic* g = graphics[static_cast<size_t>(i)];
        // A nested canvas's graphics belong to its own raycaster.
        if (!g->raycastTarget() || g->canvas() != canvas) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) continue;
        Rect r = rt->rect();
        const Vector4& pad = g->raycastPadding();
        if (local.x < r.xMin() + pad.x || local.x > r.xMax() - pad.z || local.y < r.yMin() + pad.y || local.y > r.yMax() - pad.w)
            continue;
        if (ignoreReversedGraphics && cam == nullptr) {
            Vector3 fwd = rt->transform()->rotation() * Vector3::forward;
            if (fwd.z < 0.0f) continue;
        }
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, cam, world)) continue;
        Rect clip;
        if (g->GetClipRect(clip) && !clip.Contains(Vector2(world.x, world.y))) continue;
        if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
        if (!g->Raycast(sp, cam)) continue;
        RaycastResult hit;
        hit.gameObject = g->gameObject();
        hit.module = this;
        hit.depth = i;
        hit.sortingOrder = canvas->sortingOrder();
        hit.index = static_cast<int>(results.size());
        hit.worldPosition = world;
        hit.screenPosition = sp;
        results.push_back(hit);
    }
}

// ---- event system ----

namespace {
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
    s.erase(it);
    s.insert(s.begin(), system);
}

void EventSystem::Awake() {}

void EventSystem::OnEnable() {
    auto& s = Systems();
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
    if (BaseInputModule* m = currentInputModule()) m->DeactivateModule();
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void EventSystem::Start() {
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
    if (BaseInputModule* m = currentInputModule()) FrameLoop::Guard(m, [m] { m->Process(); });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData e(this);
    SetSelectedGameObject(go, e);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    if (_selecting) {
        Debug::LogError("Attempting to select " + (go ? go->name() : std::string("null")) + " while already selecting an object.", this);
        return;
    }
    _selecting = true;
    if (go != _selected.Get()) {
        GameObject* old = _selected.Get();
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
    auto raycasters = Raycasters();
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled()) r->Raycast(data, results);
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

// ---- input module ----

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {}
void BaseInputModule::OnDisable() {}

InputActionAsset* InputSystemUIInputModule::actionsAsset() const {
    InputActionAsset* a = _actions.Get();
    return a ? a : InputActionAsset::projectWide();
}

void InputSystemUIInputModule::OnDisable() { DeactivateModule(); }

void InputSystemUIInputModule::DeactivateModule() {
    for (auto& [id, p] : _pointers) HandlePointerExitAndEnter(*p, nullptr);
    _pointers.clear();
}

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
        p.delta = created || pressed ? Vector2::zero : t.position - p.position;
        p.position = t.position;
        p.button = PointerButton::Left;
        ProcessPointer(p, pressed, t.ended(), true);
    }
    // Fingers that vanished without an end (focus loss) leave their objects.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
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
            int id = -1 - b;
            if (b > 0 && !s.held && !s.wasReleasedThisFrame() && !_pointers.count(id)) continue;
            bool created;
            PointerEventData& p = Pointer(id, created);
            p.delta = created ? Vector2::zero : mouse.position() - p.position;
            p.position = mouse.position();
            p.button = static_cast<PointerButton>(b);
            p.scrollDelta = b == 0 ? mouse.scroll() : Vector2::zero;
            ProcessPointer(p, s.wasPressedThisFrame(), s.wasReleasedThisFrame(), false);
            if (b == 0 && p.IsScrolling())
                ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject.Get(), p, &IScrollHandler::OnScroll);
            if (b > 0 && !s.held) _pointers.erase(id);
        }
    }
    ProcessNavigation();
}

void InputSystemUIInputModule::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    Raycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) ProcessPress(data);
    if (!released) {
        if (!isTouch || data.pointerPress || pressed) HandlePointerExitAndEnter(data, over);
        ProcessDrag(data);
        return;
    }
    ProcessDrag(data);
    ProcessRelease(data, isTouch);
}

void InputSystemUIInputModule::ProcessPress(PointerEventData& data) {
    EventSystem* es = eventSystem();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    if (deselectOnBackgroundClick && ExecuteEvents::GetEventHandler<ISelectHandler>(over) != es->currentSelectedGameObject())
        es->SetSelectedGameObject(nullptr, data);
    if (data.pointerEnter.Get() != over) HandlePointerExitAndEnter(data, over);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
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

void InputSystemUIInputModule::ProcessRelease(PointerEventData& data, bool isTouch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (GameObject* p = data.pointerPress.Get()) ExecuteEvents::Execute<IPointerUpHandler>(p, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = data.pointerClick.Get();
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
        if (!data.useDragThreshold || (data.position - data.pressPosition).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    if (GameObject* d = data.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, data, &IDragHandler::OnDrag);
}

void InputSystemUIInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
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
    if (!ui->enabled()) ui->Enable();
    GameObject* sel = es->currentSelectedGameObject();
    Vector2 v = ui->FindAction("Navigate") ? ui->FindAction("Navigate")->ReadValue<Vector2>() : Vector2::zero;
    MoveDirection dir = MoveDirection::None;
    if (v.sqrMagnitude() > 0.6f * 0.6f) {
        if (std::fabs(v.x) > std::fabs(v.y))
            dir = v.x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
        else
            dir = v.y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
    }
    double now = Time::unscaledTimeAsDouble();
    if (dir == MoveDirection::None) {
        _lastMove = MoveDirection::None;
        _consecutiveMoves = 0;
    } else if (dir != _lastMove || now >= _nextMoveTime) {
        // With nothing selected (a pointer cleared it), the first move selects
        // the system's first selection again.
        GameObject* first = es->firstSelectedGameObject();
        if (!sel && first && first->activeInHierarchy()) {
            es->SetSelectedGameObject(first);
        } else if (sel) {
            AxisEventData e(es);
            e.moveVector = v;
            e.moveDir = dir;
            ExecuteEvents::Execute<IMoveHandler>(sel, e, &IMoveHandler::OnMove);
        }
        _nextMoveTime = now + (dir != _lastMove ? moveRepeatDelay : moveRepeatRate);
        _consecutiveMoves = dir != _lastMove ? 1 : _consecutiveMoves + 1;
        _lastMove = dir;
    }
    sel = es->currentSelectedGameObject();
    if (!sel) return;
    BaseEventData e(es);
    if (InputAction* submit = ui->FindAction("Submit"); submit && submit->WasPressedThisFrame())
        ExecuteEvents::Execute<ISubmitHandler>(sel, e, &ISubmitHandler::OnSubmit);
    sel = es->currentSelectedGameObject();
    if (InputAction* cancel = ui->FindAction("Cancel"); sel && cancel && cancel->WasPressedThisFrame())
        ExecuteEvents::Execute<ICancelHandler>(sel, e, &ICancelHandler::OnCancel);
}

// ---- event trigger ----

TriggerEvent& EventTrigger::Add(EventTriggerType type) {
    triggers.push_back({type, {}});
    return triggers.back().callback;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e) {
    // Entries may be added from a callback: walk by index over a count taken now.
    size_t n = triggers.size();
    for (size_t i = 0; i < n && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            TriggerEvent callback = triggers[i].callback;
            callback.Invoke(&e);
        }
}

}  // namespace qm
