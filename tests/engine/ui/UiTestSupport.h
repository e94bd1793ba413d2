#pragma once
// A headless engine with a 1600x900 screen and fresh input for UI tests.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputInjection.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace qm::uitest {

inline EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

// The front-most object the current event system's raycast finds at a screen point.
inline GameObject* TopHit(Vector2 p) {
    EventSystem* es = EventSystem::current();
    PointerEventData d(es);
    d.position = p;
    std::vector<RaycastResult> r;
    es->RaycastAll(d, r);
    return r.empty() ? nullptr : r.front().gameObject.Get();
}

// A centred rectangle with an image.
inline Image* MakeImage(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt->gameObject()->AddComponent<Image>();
}

class UiTest : public ::testing::Test {
protected:
    UiTest() : host(Headless()) {
        InputSystem::Reset();
        InputSystem::Install();
        UISystem::Install();
        Screen::SetResolution(1600, 900, false);
    }
    ~UiTest() override { InputSystem::Reset(); }

    // An overlay canvas with a raycaster.
    Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // An event system with the input module.
    EventSystem* MakeEventSystem() {
        GameObject* go = GameObject::Create("EventSystem");
        auto* es = go->AddComponent<EventSystem>();
        go->AddComponent<InputSystemUIInputModule>();
        return es;
    }
    static Image* MakeImage(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        return uitest::MakeImage(name, parent, pos, size);
    }
    void Frame(int n = 1) { host.Step(n); }

    EngineTestHost host;
};

}  // namespace qm::uitest
