/*
 * Registers the UI's component, enum and event types with the reflection system, then connects the
 * UI to the renderer. The module body lists the types in groups, from rectangles and canvases
 * through layout, graphics, text, events and input to the interactive controls. Its last step
 * installs UISystem, whose update then runs whenever the overlays are drawn.
 */
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

QM_MODULE(engine_ui) {
    // Enums nested in a class are listed beside it as types of their own, as with
    // RectTransform::Axis here; a new one needs its own entry.
    RegisterTypes<RectTransform, RectTransform::Axis, RectTransform::Edge, UIBehaviour, TextAnchor>();
    RegisterTypes<RenderMode, Canvas, CanvasScaler, CanvasScaler::ScaleMode, CanvasScaler::ScreenMatchMode,
                  CanvasScaler::Unit, CanvasGroup>();
    RegisterTypes<LayoutGroup, HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup,
                  GridLayoutGroup, GridLayoutGroup::Corner, GridLayoutGroup::Axis, GridLayoutGroup::Constraint,
                  LayoutElement, ContentSizeFitter, ContentSizeFitter::FitMode>();
    RegisterTypes<Graphic, BaseMeshEffect, Shadow, Outline, Image, Image::Type, Image::FillMethod, RawImage, Mask,
                  RectMask2D>();
    RegisterTypes<FontStyle, Font, HorizontalWrapMode, VerticalWrapMode, Text>();
    // A persistent call holds a mode and an ArgumentCache, and an event holds a list of such
    // calls, so the stored parts are registered along with the event types themselves.
    RegisterTypes<PersistentListenerMode, PersistentCallState, ArgumentCache, PersistentCall, PersistentEventBase, PersistentEvent,
                  PersistentEventBool, PersistentEventInt, PersistentEventFloat, PersistentEventString, PersistentEventVector2>();
    RegisterTypes<MoveDirection, PointerButton, EventTriggerType, BaseRaycaster, GraphicRaycaster, BaseInputModule,
                  InputSystemUIInputModule, EventSystem, TriggerEvent, EventTrigger::Entry, EventTrigger>();
    RegisterTypes<Navigation, Navigation::Mode, Selectable, Selectable::Transition, Selectable::SelectionState, Button,
                  ToggleGroup, Toggle, Toggle::ToggleTransition, Slider, Slider::Direction>();
    RegisterTypes<InputField, InputField::ContentType, InputField::InputType, InputField::CharacterValidation,
                  InputField::LineType, InputFieldCaret, ScrollRect, ScrollRect::MovementType, Dropdown,
                  Dropdown::OptionData>();
    // This subscription is what makes the render pipeline drive the UI. Install goes through
    // EnsureSubscribed, so running it again does not add a second update per frame.
    UISystem::Install();
}
