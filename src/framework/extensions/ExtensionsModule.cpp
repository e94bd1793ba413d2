/*
 * Makes the extension types known to reflection and hooks the extensions into start-up. The module
 * body first registers the enums, layout types and their nested types, then queues two
 * initialisers for the SubsystemRegistration load phase, and finally installs debug drawing.
 */
#include "engine/reflect/Module.h"
#include "framework/extensions/CustomLayouts.h"
#include "framework/extensions/DebugDraw.h"
#include "framework/extensions/EditorAnnotations.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/InputExtensions.h"
#include "framework/extensions/MiscExtensions.h"
#include "framework/extensions/RectTransformExtensions.h"
#include "framework/extensions/SpringManager.h"
#include "framework/extensions/Tween.h"
#include "engine/core/Engine.h"

QM_MODULE(framework_extensions) {
    RegisterTypes<GetBoundsMode, GameObjectLabelIcon, GameObjectShapeIcon, ModifierKey, ScrollWheelDirection>();
    RegisterTypes<RectTransformHorizontalAnchor, RectTransformVerticalAnchor>();
    RegisterTypes<ChildSizeFitter, CustomLayoutGroup, CustomLayoutGroup::Axis, CustomLayoutGroup::OtherAxis,
                  CustomLayoutGroup::Alignment, DistributedLayoutGroup, DistributedLayoutGroup::ChildSizeMode,
                  ExpandingLayoutGroup, FixedLayoutGroup, FixedLayoutGroup::SizeType, FixedLayoutGroup::LayoutData>();
    RegisterTypes<BindingFlags, MulticastDelegate, PickerSortMode, SpringManager::TransformSpringMode>();
    // Function addresses are handed over with a name for each, so neither initialiser runs at this
    // point; both are left to the load phase.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &SpringManager::Initialize,
                    "SpringManager::Initialize");
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &Tween::TweenManaager::Init,
                    "Tween::TweenManaager::Init");
    // Unlike the two entries above, this is a direct call that takes effect while the module body
    // runs.
    debug_draw::Install();
}
