#include "engine/reflect/Module.h"
#include "framework/extensions/EditorAnnotations.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/MiscExtensions.h"

QM_MODULE(framework_extensions) {
    RegisterTypes<GetBoundsMode, GameObjectLabelIcon, GameObjectShapeIcon>();
    RegisterTypes<BindingFlags, MulticastDelegate, PickerSortMode>();
}
