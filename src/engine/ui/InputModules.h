#pragma once
// Input modules turn device input into UI events for the event system.
//   BaseInputModule            the base the event system drives once a frame
//   InputSystemUIInputModule   mouse, touches and the UI action map
#include <memory>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/input/InputActions.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class EventSystem;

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

}  // namespace qm
