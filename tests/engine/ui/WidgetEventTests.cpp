/*
 * Drives the UI widgets with injected touches, mouse and keys, or with direct calls, and checks
 * values, selection and the events delivered. A typical test builds a canvas and an event system,
 * runs a frame, injects input and runs another frame before it reads the result, since input is
 * handled during a frame. Small script types below count or record the callbacks they receive. The
 * fixture names are aliases of one class, so every test starts from the same 1600x900 screen and
 * reset input. Rectangles are centred on (800, 450) with y pointing up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "UiTestSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/base/Debug.h"
#include "engine/core/Instantiate.h"
#include "engine/reflect/Module.h"

#include <filesystem>
#include <fstream>
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace qm {
namespace {

using uitest::UiTest;
using SliderTest = UiTest;
using RaycastTest = UiTest;
using PointerTest = UiTest;
using NavigationTest = UiTest;
using ButtonTest = UiTest;

// Builds the usual slider tree: a track with an image to press on, a fill inside its area and a
// handle inside its travel. The slider shows its value by moving the anchors of the last two, so
// their parents set the distance covered: here 200 px for both.
Slider* MakeSlider(Transform* parent) {
    RectTransform* rt = RectTransform::Create("Slider", parent);
    rt->SetSizeDelta({200, 20});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* fillArea = RectTransform::Create("Fill area", rt->transform());
    fillArea->SetSizeDelta({200, 8});
    RectTransform* fill = RectTransform::Create("Fill", fillArea->transform());
    // With a zero size delta the fill is exactly as large as its anchor span, so moving its
    // anchors is enough to resize it.
    fill->SetSizeDelta({0, 0});
    fill->gameObject()->AddComponent<Image>();
    // The handle's centre runs along this rectangle, so a pointer position turns into a value by
    // its place in these 200 px.
    RectTransform* travel = RectTransform::Create("Handle travel", rt->transform());
    travel->SetSizeDelta({200, 0});
    RectTransform* handle = RectTransform::Create("Handle", travel->transform());
    handle->SetSizeDelta({10, 20});
    handle->gameObject()->AddComponent<Image>();
    auto* s = rt->gameObject()->AddComponent<Slider>();
    s->SetFillRect(fill);
    s->SetHandleRect(handle);
    return s;
}

TEST_F(SliderTest, EventsOnlyWhenTheClampedValueChanges) {
    Canvas* canvas = MakeCanvas();
    Slider* s = MakeSlider(canvas->transform());
    std::vector<float> seen;
    s->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    struct Case { float set; bool fires; float value; };
    // The event follows the stored value, not the argument. 2.0 clamps to 1 and fires, then 3.0
    // clamps to the same 1 and stays silent. NAN fires nothing and leaves the 0 set just before
    // it.
    const Case cases[] = {{0.5f, true, 0.5f}, {0.5f, false, 0.5f}, {2.0f, true, 1.0f}, {3.0f, false, 1.0f},
                          {-1.0f, true, 0.0f}, {NAN, false, 0.0f}, {0.25f, true, 0.25f}};
    for (const auto& c : cases) {
        size_t before = seen.size();
        s->SetValue(c.set);
        EXPECT_EQ(seen.size() - before, c.fires ? 1u : 0u) << c.set;
        EXPECT_FLOAT_EQ(s->value(), c.value);
    }
    s->SetValueWithoutNotify(0.75f);
    // The four are 0.5, 1, 0 and 0.25 from the table; the silent set adds none, yet the fill and
    // handle below still follow it.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(s->handleRect()->anchorMin().x, 0.75f);
    s->SetWholeNumbers(true);
    s->SetMaxValue(10);
    // With whole numbers on and the range now reaching 10, 3.4 is rounded to 3. Under the old
    // maximum of 1 it would have clamped instead.
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
}

TEST_F(SliderTest, ReentrantSetFromTheHandler) {
    Canvas* canvas = MakeCanvas();
    Slider* s = MakeSlider(canvas->transform());
    std::vector<float> seen;
    // Snap to steps of 0.05 from inside the handler, as an increment adjuster does.
    s->onValueChanged().AddListener([&](float v) {
        // Recorded before the nested set, so the outer value comes first in the list.
        seen.push_back(v);
        // The nesting ends by itself: 0.33 × 20 = 6.6 rounds to 7 and gives 0.35, which fires
        // again. 0.35 then snaps to itself, and an unchanged value raises no event.
        s->SetValue(std::round(v * 20.0f) / 20.0f);
    });
    s->SetValue(0.33f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.33f);
    EXPECT_FLOAT_EQ(seen[1], 0.35f);
    EXPECT_FLOAT_EQ(s->value(), 0.35f);
}

TEST_F(SliderTest, DraggingTheTrackSetsTheValue) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Slider* s = MakeSlider(canvas->transform());
    Frame();
    // The travel spans x 700..900 on the 1600x900 screen, y at 450.
    InputInjection::InjectTouchDown(1, {750, 450});
    Frame();
    // The press lands on the bare track, as the handle still sits at x 700: (750 - 700) / 200 =
    // 0.25.
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    InputInjection::InjectTouchMove(1, {2000, 600});  // far outside: still captured, clamped
    Frame();
    // x 2000 would map to (2000 - 700) / 200 = 6.5, clamped to the maximum.
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    InputInjection::InjectTouchUp(1, {2000, 600});
    Frame();
    // The next touch is at the start of the travel, which would mean 0. A value that stays at 1
    // shows that the press was ignored.
    s->SetInteractable(false);
    InputInjection::InjectTouchDown(2, {700, 450});
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleOffCentreMovesTheValueByTheDragOnly) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Slider* s = MakeSlider(canvas->transform());
    // Places the handle's centre at 700 + 0.5 × 200 = 800. It is 10 px wide, so the press at 803
    // lands on it and not on the bare track.
    s->SetValue(0.5f);
    Frame();
    // The handle's centre is at x 800; grabbed 3 px to its right.
    InputInjection::InjectTouchDown(1, {803, 450});
    Frame();
    // Taking the finger's own position would give 103 / 200 = 0.515 here. The 3 px grab offset has
    // to be kept for the whole drag.
    EXPECT_NEAR(s->value(), 0.5f, 1e-4f) << "no jump on press";
    InputInjection::InjectTouchMove(1, {823, 450});  // 20 of the 200 px travel
    Frame();
    // 20 / 200 adds 0.1 to the 0.5 held at the press; without the offset the result would be
    // 0.615.
    EXPECT_NEAR(s->value(), 0.6f, 1e-4f);
    InputInjection::InjectTouchUp(1, {823, 450});
    Frame();
}

// Counts presses and clicks apart, so a test can tell a press that never became a click from one
// that never arrived.
struct ClickCounter : ScriptBehaviour, IPointerClickHandler, IPointerDownHandler {
    QM_LOCAL_OBJECT(ClickCounter, ScriptBehaviour, "UiTestClickCounter")
    int clicks = 0;
    int downs = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnPointerDown(PointerEventData&) override { ++downs; }
};

TEST_F(RaycastTest, FrontMostTargetHonouringGroupsAndMasks) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    // On screen Back covers x 600 to 1000 and Front 750 to 850. They are siblings, so the later
    // one is in front.
    Image* back = MakeImage("Back", canvas->transform(), {0, 0}, {400, 400});
    Image* front = MakeImage("Front", canvas->transform(), {0, 0}, {100, 100});
    RectTransform* maskRt = RectTransform::Create("Viewport", canvas->transform());
    maskRt->SetSizeDelta({50, 50});
    maskRt->SetAnchoredPosition({300, 0});
    maskRt->gameObject()->AddComponent<RectMask2D>();
    // The row spans x 950 to 1250, but its viewport only 1075 to 1125.
    Image* clipped = MakeImage("Row", maskRt->transform(), {0, 0}, {300, 50});
    // No frame runs in this test, so every change below has to show in the very next raycast.
    const auto hitAt = uitest::TopHit;
    Vector2 centre(800, 450);
    EXPECT_EQ(hitAt(centre), front->gameObject());
    front->SetRaycastTarget(false);
    // An image that is no raycast target lets the point through to whatever lies behind it.
    EXPECT_EQ(hitAt(centre), back->gameObject());
    front->SetRaycastTarget(true);
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    // The group has the same effect without touching the image's own flag, and turning it back on
    // restores the hit.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(hitAt(centre), back->gameObject());
    group->SetBlocksRaycasts(true);
    EXPECT_EQ(hitAt(centre), front->gameObject());
    // Inside the row but outside its viewport: the row is cut away.
    EXPECT_EQ(hitAt({1100, 450}), clipped->gameObject());
    // x 1200 is on the row but past the viewport's edge at 1125, and Back ends at 1000, so nothing
    // is left to hit.
    EXPECT_EQ(hitAt({1200, 450}), nullptr);
    // A canvas with a higher sorting order is in front.
    Canvas* top = MakeCanvas("Top", 10);
    Image* cover = MakeImage("Cover", top->transform(), {0, 0}, {20, 20});
    EXPECT_EQ(hitAt(centre), cover->gameObject());
    EXPECT_EQ(hitAt({-5, -5}), nullptr);
    // Of two canvases with one sorting order, the later one is in front.
    Canvas* first = MakeCanvas("First", 20);
    Image* under = MakeImage("Under", first->transform(), {0, 0}, {20, 20});
    Canvas* second = MakeCanvas("Second", 20);
    Image* over = MakeImage("Over", second->transform(), {0, 0}, {20, 20});
    EXPECT_EQ(hitAt(centre), over->gameObject());
    // An inactive canvas drops out at once and uncovers the one below it.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(hitAt(centre), under->gameObject());
}

TEST_F(RaycastTest, APointOutsideTheInnerOfTwoNestedMasksMissesTheGraphic) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    RectTransform* outer = RectTransform::Create("Outer", canvas->transform());
    outer->SetSizeDelta({400, 400});
    outer->gameObject()->AddComponent<RectMask2D>();
    RectTransform* inner = RectTransform::Create("Inner", outer->transform());
    inner->SetSizeDelta({100, 100});
    inner->gameObject()->AddComponent<RectMask2D>();
    // On x the content spans 650 to 950, the inner mask 750 to 850 and the outer 600 to 1000. At
    // 920 only the inner mask can reject the point, so testing just the outermost mask would fail
    // below.
    Image* content = MakeImage("Content", inner->transform(), {0, 0}, {300, 300});
    const auto hitAt = uitest::TopHit;
    EXPECT_EQ(hitAt({800, 450}), content->gameObject());
    EXPECT_EQ(hitAt({920, 450}), nullptr) << "inside the outer mask only";
}

// A stick as the touch controls use it: captures one pointer.
struct Stick : ScriptBehaviour, IPointerDownHandler, IDragHandler, IPointerUpHandler, IEndDragHandler {
    QM_LOCAL_OBJECT(Stick, ScriptBehaviour, "UiTestStick")
    int pointer = INT_MIN;
    Vector2 last;
    int ups = 0;
    // INT_MIN marks a free stick. The first pointer takes it, and later ones are turned away until
    // that pointer lets go.
    void OnPointerDown(PointerEventData& e) override {
        if (pointer != INT_MIN) return;
        pointer = e.pointerId;
        // Stores the position at the press already, so `last` is valid before any movement.
        OnDrag(e);
    }
    void OnDrag(PointerEventData& e) override {
        // Other fingers may send drags here too; only the owner moves the stick.
        if (e.pointerId == pointer) last = e.position;
    }
    void OnPointerUp(PointerEventData& e) override {
        // Frees the stick for its owner only. Once freed, a second call for the same pointer no
        // longer matches, so one lift counts once in `ups`.
        if (e.pointerId != pointer) return;
        pointer = INT_MIN;
        ++ups;
    }
    // A dragged finger may report both an up and an end of drag. Either may come first, as both
    // end in the same guarded release.
    void OnEndDrag(PointerEventData& e) override { OnPointerUp(e); }
};

TEST_F(PointerTest, TwoFingersOnTwoSticksStayCaptured) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    // The sticks are centred at x 300 and 1300 and reach 100 px to each side.
    Image* left = MakeImage("Left", canvas->transform(), {-500, 0}, {200, 200});
    Image* right = MakeImage("Right", canvas->transform(), {500, 0}, {200, 200});
    auto* sl = left->gameObject()->AddComponent<Stick>();
    auto* sr = right->gameObject()->AddComponent<Stick>();
    Frame();
    InputInjection::InjectTouchDown(10, {300, 450});
    InputInjection::InjectTouchDown(11, {1300, 450});
    Frame();
    EXPECT_NE(sl->pointer, INT_MIN);
    EXPECT_NE(sr->pointer, INT_MIN);
    // Only the difference is checked: pointer ids are given out by the event system and need not
    // equal the injected touch ids.
    EXPECT_NE(sl->pointer, sr->pointer);
    // Both fingers slide far outside their sticks, even across each other.
    InputInjection::InjectTouchMove(10, {1500, 100});
    InputInjection::InjectTouchMove(11, {100, 800});
    Frame();
    // A drag goes to the object that was pressed, not to the one now under the finger.
    EXPECT_EQ(sl->last, Vector2(1500, 100));
    EXPECT_EQ(sr->last, Vector2(100, 800));
    // A third finger on a captured stick changes nothing.
    InputInjection::InjectTouchDown(12, {300, 450});
    Frame();
    // The left stick is still held by touch 10, so the third finger's position must not overwrite
    // `last`.
    EXPECT_EQ(sl->last, Vector2(1500, 100));
    InputInjection::InjectTouchUp(12, {300, 450});
    Frame();
    // Lifting the third finger must not free a stick it never owned.
    EXPECT_NE(sl->pointer, INT_MIN);
    InputInjection::InjectTouchUp(10, {1500, 100});
    Frame();
    EXPECT_EQ(sl->pointer, INT_MIN);
    // One lift gives one release, although this finger had also been dragging.
    EXPECT_EQ(sl->ups, 1);
    EXPECT_NE(sr->pointer, INT_MIN);
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameObject) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Image* a = MakeImage("A", canvas->transform(), {-200, 0}, {100, 100});
    Image* b = MakeImage("B", canvas->transform(), {200, 0}, {100, 100});
    auto* ca = a->gameObject()->AddComponent<ClickCounter>();
    auto* cb = b->gameObject()->AddComponent<ClickCounter>();
    Frame();
    // A covers x 550 to 650 and B 950 to 1050.
    InputInjection::InjectMouseMove({600, 450});
    InputInjection::InjectMouseButton(MouseButton::Left, true);
    Frame();
    InputInjection::InjectMouseButton(MouseButton::Left, false);
    Frame();
    EXPECT_EQ(ca->clicks, 1);
    InputInjection::InjectMouseButton(MouseButton::Left, true);
    Frame();
    // The pointer leaves A and lets go over B in the same frame: A saw the press and B the
    // release, so neither may count a click.
    InputInjection::InjectMouseMove({1000, 450});
    InputInjection::InjectMouseButton(MouseButton::Left, false);
    Frame();
    EXPECT_EQ(ca->clicks, 1);
    EXPECT_EQ(cb->clicks, 0);
    // Both presses reached A, so the missing second click comes from the release and not from a
    // lost press.
    EXPECT_EQ(ca->downs, 2);
}

// Only the drag count matters, but the begin and end interfaces are implemented as well, so the
// whole gesture has a receiver.
struct DragCatcher : ScriptBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    QM_LOCAL_OBJECT(DragCatcher, ScriptBehaviour, "UiTestDragCatcher")
    int drags = 0;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override {}
};

TEST_F(PointerTest, ADragStartedOnAButtonInADraggableParentClicksNothing) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Image* list = MakeImage("List", canvas->transform(), {0, 0}, {400, 400});
    // The button takes no drags itself, so the gesture passes up to the nearest parent that does.
    auto* catcher = list->gameObject()->AddComponent<DragCatcher>();
    Image* item = MakeImage("Item", list->transform(), {0, 0}, {100, 100});
    auto* button = item->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Frame();
    InputInjection::InjectTouchDown(1, {800, 450});
    Frame();
    InputInjection::InjectTouchMove(1, {800, 480});  // past the drag threshold
    Frame();
    // Ends 5 px from where it started and over the button, so only the drag begun earlier can
    // explain the missing click.
    InputInjection::InjectTouchMove(1, {800, 455});  // and back over the button
    Frame();
    InputInjection::InjectTouchUp(1, {800, 455});
    Frame();
    EXPECT_GT(catcher->drags, 0);
    EXPECT_EQ(clicks, 0);
    // A plain tap still clicks.
    InputInjection::InjectTouchDown(2, {800, 450});
    Frame();
    InputInjection::InjectTouchUp(2, {800, 450});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, OneEventSystemAtATime) {
    Canvas* canvas = MakeCanvas();
    EventSystem* first = MakeEventSystem();
    EventSystem* second = MakeEventSystem();
    // The first one enabled is current; the second waits until the first goes away.
    EXPECT_EQ(EventSystem::current(), first);
    Image* a = MakeImage("A", canvas->transform(), {0, 0}, {100, 100});
    auto* counter = a->gameObject()->AddComponent<ClickCounter>();
    Frame();
    // Down and up arrive within one frame, and the tap must still count as a click.
    InputInjection::InjectTouchDown(0, {800, 450});
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    EXPECT_EQ(counter->clicks, 1);  // delivered once, not once per system
    first->SetEnabled(false);
    // Disabling the current system hands over to the other one without a frame in between.
    EXPECT_EQ(EventSystem::current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    InputInjection::InjectTouchDown(0, {800, 450});
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    EXPECT_EQ(counter->clicks, 1);  // with every system off nothing is delivered
}

TEST_F(PointerTest, DestroyedPressTargetIsDroppedSafely) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Image* a = MakeImage("A", canvas->transform(), {0, 0}, {100, 100});
    a->gameObject()->AddComponent<Stick>();
    Frame();
    InputInjection::InjectTouchDown(1, {800, 450});
    Frame();
    // The target goes while touch 1 still holds it, so the move and the lift that follow have no
    // receiver left.
    Object::Destroy(a->gameObject());
    InputInjection::InjectTouchMove(1, {820, 450});
    Frame();
    InputInjection::InjectTouchUp(1, {820, 450});
    Frame();
    // The target is gone and there is nothing to compare: getting here without a crash is the
    // result.
    SUCCEED();
}

Button* MakeButton(Transform* parent, const char* name, Vector2 pos) {
    Image* img = uitest::MakeImage(name, parent, pos, {200, 60});
    return img->gameObject()->AddComponent<Button>();
}

TEST_F(NavigationTest, KeysMoveTheSelectionAndSubmitClicks) {
    Canvas* canvas = MakeCanvas();
    EventSystem* es = MakeEventSystem();
    // Three buttons stand in a column 100 px apart, and Side is 400 px to the right of Mid, so
    // each arrow key has one clear neighbour.
    Button* top = MakeButton(canvas->transform(), "Top", {0, 100});
    Button* mid = MakeButton(canvas->transform(), "Mid", {0, 0});
    Button* low = MakeButton(canvas->transform(), "Low", {0, -100});
    Button* side = MakeButton(canvas->transform(), "Side", {400, 0});
    int midClicks = 0;
    mid->onClick().AddListener([&] { ++midClicks; });
    Frame();
    es->SetSelectedGameObject(top->gameObject());
    InputInjection::InjectKey(KeyCode::DownArrow, true);
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), mid->gameObject());
    // The key is let go before the next direction, as a held key would go on repeating its move.
    InputInjection::InjectKey(KeyCode::DownArrow, false);
    Frame();
    InputInjection::InjectKey(KeyCode::RightArrow, true);
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), side->gameObject());
    // Release and press fall in the same frame here; the new direction still counts as a fresh
    // move.
    InputInjection::InjectKey(KeyCode::RightArrow, false);
    InputInjection::InjectKey(KeyCode::LeftArrow, true);
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), mid->gameObject());
    InputInjection::InjectKey(KeyCode::LeftArrow, false);
    InputInjection::InjectKey(KeyCode::Return, true);
    Frame();
    // Submit acts on the selected object, so the button clicks without any pointer over it.
    EXPECT_EQ(midClicks, 1);
    // Explicit navigation and none.
    Navigation n;
    n.mode = Navigation::Mode::Explicit;
    // Explicit navigation follows its links, not the layout: down leads to Top although Top lies
    // above.
    n.selectOnDown = top;
    mid->SetNavigation(n);
    EXPECT_EQ(mid->FindSelectableOnDown(), top);
    // A link left unset means no neighbour. There is no fallback to a search by position.
    EXPECT_EQ(mid->FindSelectableOnUp(), nullptr);
    Navigation none;
    none.mode = Navigation::Mode::None;
    low->SetNavigation(none);
    // Mid's own mode governs moves out of it; Top, still automatic, can find it.
    EXPECT_EQ(top->FindSelectableOnDown(), mid);
    // The link to Top is still in `n`, but automatic mode ignores it and searches by position.
    n.mode = Navigation::Mode::Automatic;
    mid->SetNavigation(n);
    EXPECT_EQ(mid->FindSelectableOnDown(), nullptr);  // the only one below takes no navigation
}

TEST_F(NavigationTest, FirstMoveWithoutSelectionSelectsTheFirstSelection) {
    Canvas* canvas = MakeCanvas();
    EventSystem* es = MakeEventSystem();
    Button* a = MakeButton(canvas->transform(), "A", {0, 100});
    MakeButton(canvas->transform(), "B", {0, 0});
    es->SetFirstSelectedGameObject(a->gameObject());
    Frame();
    // Clears whatever the first frame selected, so the key press starts from no selection at all.
    es->SetSelectedGameObject(nullptr);
    InputInjection::InjectKey(KeyCode::DownArrow, true);
    Frame();
    // The first move only picks the starting object. Had it also moved, B would be selected.
    EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
}

TEST_F(NavigationTest, HeldDirectionRepeatsAfterTheDelay) {
    Canvas* canvas = MakeCanvas();
    EventSystem* es = MakeEventSystem();
    std::vector<Button*> column;
    // Six buttons from y 250 down to -250. There are more than the test needs, so one repeat too
    // many would show as a later button instead of stopping at the end.
    for (int i = 0; i < 6; ++i) column.push_back(MakeButton(canvas->transform(), "B", {0, 250.0f - 100.0f * i}));
    Frame();
    es->SetSelectedGameObject(column[0]->gameObject());
    // S works as a second key for down.
    InputInjection::InjectKey(KeyCode::S, true);
    Frame();  // first move at once
    EXPECT_EQ(es->currentSelectedGameObject(), column[1]->gameObject());
    host.Step(20, 0.02f);  // 0.4 s: inside the repeat delay
    EXPECT_EQ(es->currentSelectedGameObject(), column[1]->gameObject());
    // 26 steps of 0.02 s make 0.52 s, just past the delay and enough for a single repeat.
    host.Step(6, 0.02f);  // past 0.5 s
    EXPECT_EQ(es->currentSelectedGameObject(), column[2]->gameObject());
}

TEST_F(NavigationTest, NonInteractableGroupDisablesAndSkips) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Button* a = MakeButton(canvas->transform(), "A", {0, 100});
    Button* b = MakeButton(canvas->transform(), "B", {0, 0});
    auto* group = b->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    // The state is read before any frame has run, so the group has to take effect at once.
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    // B is the only button below A, and a button that cannot be used is skipped.
    EXPECT_EQ(a->FindSelectableOnDown(), nullptr);
    ColorBlock cb = b->colors();
    Frame(10);  // the tint fades over 0.1 s of real time
    // Compared exactly, so the fade has to be finished and resting on the disabled colour.
    EXPECT_EQ(b->targetGraphic()->rendererColor(), cb.disabledColor);
}

// The target for calls stored by method name. A `lastLevel` of -1 means OnLevel was never called,
// and OnFail throws to show that the calls after it still run.
struct MenuHandler : ScriptBehaviour {
    QM_OBJECT(MenuHandler, ScriptBehaviour)
public:
    int starts = 0;
    int lastLevel = -1;
    void OnStartClicked() { ++starts; }
    void OnLevel(int n) { lastLevel = n; }
    void OnFail() { throw std::runtime_error("menu handler failed"); }
};
// These strings are what the tests and the template text refer to. Renaming one means changing it
// there too, as the compiler cannot check the link.
QM_REGISTER(MenuHandler) {
    t.Name("UiTestMenuHandler").Method("OnStartClicked", &MenuHandler::OnStartClicked).Method("OnLevel", &MenuHandler::OnLevel)
        .Method("OnFail", &MenuHandler::OnFail);
}

TEST_F(ButtonTest, PersistentCallsNameARegisteredMethod) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Button* b = MakeButton(canvas->transform(), "Start", {0, 0});
    auto* h = GameObject::Create("Menu")->AddComponent<MenuHandler>();
    b->onClick().AddPersistentListener(h, "OnStartClicked");
    // Built by hand to carry an argument: the mode says which field of `arguments` is passed, here
    // the 3 in `intArgument`.
    PersistentCall withArg;
    withArg.target = h;
    withArg.methodName = "OnLevel";
    withArg.mode = PersistentListenerMode::Int;
    withArg.arguments.intArgument = 3;
    b->onClick().persistentCalls.push_back(withArg);
    int runtime = 0;
    b->onClick().AddListener([&] { ++runtime; });
    Frame();
    InputInjection::InjectTouchDown(0, {800, 450});
    Frame();
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    EXPECT_EQ(h->starts, 1);
    EXPECT_EQ(h->lastLevel, 3);
    EXPECT_EQ(runtime, 1);
    // A call to a missing method or a destroyed target is skipped.
    LogCapture log;
    b->onClick().AddPersistentListener(h, "NoSuchMethod");
    // The stored calls now have no target, and one of them never had a matching method.
    Object::DestroyImmediate(h->gameObject());
    b->onClick().Invoke();
    // The listener added in code still runs, so the skipped calls did not end the invoke. It does
    // the counting because the handler is gone.
    EXPECT_EQ(runtime, 2);
}

TEST_F(ButtonTest, ListenersThatThrowOrChangeTheListDuringAnInvoke) {
    Canvas* canvas = MakeCanvas();
    Button* b = MakeButton(canvas->transform(), "Start", {0, 0});
    auto* h = GameObject::Create("Menu")->AddComponent<MenuHandler>();
    b->onClick().AddPersistentListener(h, "OnFail");
    b->onClick().AddPersistentListener(h, "OnStartClicked");
    std::vector<std::string> order;
    uint64_t late = 0;
    b->onClick().AddListener([&] {
        // The text records how often OnStartClicked had run by now. "first after 1" shows that the
        // stored calls came first and that OnFail did not stop the one behind it.
        order.push_back("first after " + std::to_string(h->starts));  // the stored calls run first
        throw std::runtime_error("listener failed");
    });
    // Declared ahead of the lambda, which captures it by reference: the id is only known once
    // AddListener returns, and is read later when the event fires.
    uint64_t second = 0;
    second = b->onClick().AddListener([&] {
        order.push_back("second");
        // Both changes take effect at the next invoke.
        b->onClick().RemoveListener(second);
        late = b->onClick().AddListener([&] { order.push_back("late"); });
    });
    LogCapture log;
    b->onClick().Invoke();
    EXPECT_EQ(h->starts, 1);
    // "second" runs although the listener before it threw, and "late" is missing because it joined
    // during this invoke.
    EXPECT_EQ(order, (std::vector<std::string>{"first after 1", "second"}));
    // One from OnFail and one from the first listener: each is logged and none reaches the caller.
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "menu handler failed"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "listener failed"));
    // The throwing listener and "late" remain. The two stored calls are not part of this count.
    EXPECT_EQ(b->onClick().listenerCount(), 2u);
    order.clear();
    // Removed before it ever ran, so the second invoke leaves only the first listener's entry.
    b->onClick().RemoveListener(late);
    b->onClick().Invoke();
    EXPECT_EQ(h->starts, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first after 2"}));
}

TEST_F(ButtonTest, MenusWiredInTemplateFiles) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "qm-ui-menu-template";
    // A run that stopped early may have left the folder behind, so it is cleared before use.
    fs::remove_all(root);
    fs::create_directories(root / "Templates");
    // The handler carries id 2, and both stored calls point at it with ref 2. The stream is a
    // temporary that closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(root / "Templates/Menu.prefab.json") << R"({"root": {"name": "Menu", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 7}},
        {"type": "GraphicRaycaster"},
        {"type": "UiTestMenuHandler", "id": 2}],
      "children": [{"name": "Start", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 80], "anchoredPosition": [0, 0]}},
        {"type": "Image", "fields": {"color": [0.86, 0.84, 0.77, 0.96]}},
        {"type": "Button", "fields": {"navigation": {"mode": "None"}, "onClick": {"persistentCalls": [
            {"target": {"ref": 2}, "methodName": "OnStartClicked", "mode": "Void"},
            {"target": {"ref": 2}, "methodName": "OnLevel", "mode": "Int", "arguments": {"intArgument": 4}}]}}}]}]
    }})";
    SetAssetRoot(root.string());
    // The path is relative to the asset root and leaves out ".prefab.json". The cast gives null
    // for a failed load, which the next line catches.
    auto* tmpl = dynamic_cast<GameObject*>(AssetLoader::Load("Templates/Menu", GameObject::StaticType()));
    ASSERT_NE(tmpl, nullptr);
    GameObject* menu = Instantiate(tmpl);
    MakeEventSystem();
    Frame();
    auto* handler = menu->GetComponent<MenuHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(menu->GetComponent<Canvas>()->sortingOrder(), 7);
    auto* button = menu->GetComponentInChildren<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->navigation().mode, Navigation::Mode::None);
    // The copy's call points at the copy's handler, not the template's.
    EXPECT_EQ(button->onClick().GetPersistentTarget(0), handler);
    // The button is 300x80 around the screen centre, so this tap lands on it and runs both stored
    // calls.
    InputInjection::InjectTouchDown(0, {800, 450});
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    EXPECT_EQ(handler->starts, 1);
    EXPECT_EQ(handler->lastLevel, 4);
    // Unloads the template first, while the root it was loaded from is still set, then resets the
    // root and deletes the folder.
    AssetLoader::UnloadAll();
    SetAssetRoot("");
    fs::remove_all(root);
}

TEST_F(ButtonTest, ToggleGroupKeepsOneOn) {
    Canvas* canvas = MakeCanvas();
    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Image* img = MakeImage("T", canvas->transform(), {0, 0}, {10, 10});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        // `i` is copied because the loop variable is gone by the time the listener runs; `changes`
        // outlives the toggles' use and is taken by reference.
        t->onValueChanged().AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // The group needs one toggle on, so the last one refuses to go off until switching off is
    // allowed below.
    toggles[1]->SetIsOn(false);  // switching off is not allowed
    EXPECT_TRUE(toggles[1]->isOn());
    // Once for going on and once for being put out by its neighbour: the group's own change
    // notifies as well.
    EXPECT_EQ(changes[0], 2);
    group->SetAllowSwitchOff(true);
    toggles[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ButtonTest, EventTriggerEntriesAddedAtRunTime) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    Image* img = MakeImage("Pad", canvas->transform(), {0, 0}, {100, 100});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<int> ids;
    trigger->Add(EventTriggerType::PointerDown).AddListener([&](BaseEventData* e) {
        // The cast holds because a pointer event carries PointerEventData; an entry for another
        // kind of event could not assume that.
        ids.push_back(static_cast<PointerEventData*>(e)->pointerId);
    });
    Frame();
    InputInjection::InjectTouchDown(4, {800, 450});
    Frame();
    ASSERT_EQ(ids.size(), 1u);
    // The injected touch id is 4, but the first finger down gets pointer id 0.
    EXPECT_EQ(ids[0], 0);
    // Added while the finger is still down, and it must catch that finger's lift. The -100 cannot
    // be mistaken for the id recorded above.
    trigger->Add(EventTriggerType::PointerUp).AddListener([&](BaseEventData*) { ids.push_back(-100); });
    InputInjection::InjectTouchUp(4, {800, 450});
    Frame();
    EXPECT_EQ(ids.back(), -100);
}

}  // namespace
}  // namespace qm

// Registers the handler under its name so the template text can create it. The type has internal
// linkage, so this has to stay in the same source file.
QM_MODULE(engine_ui_tests) { qm::RegisterTypes<qm::MenuHandler>(); }
