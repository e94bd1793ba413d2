/*
 * Describes the JSON serialization interface, base class and two enums to the reflection system,
 * then registers the four as one module.
 */
#include "engine/reflect/Module.h"
#include "framework/serialization/JSONSerialization.h"

namespace qm {

QM_REGISTER(ICustomJSONSerializable) { t.Name("ICustomJSONSerializable").Namespace("").Interface(); }
QM_REGISTER(CustomJSONSerializer) { t.Name("CustomJSONSerializer").Namespace("").Abstract(); }
QM_REGISTER_ENUM(JSONPolicy) {
    // The enumerators are listed by hand, so a value added to the enum appears here only once it
    // is added too.
    e.Name("JSONPolicy").Values(
        QM_ENUMERATORS(JSONPolicy, AllFields, MarkedFieldsOnly, PublicAndSerializedFieldsOnly, NoFields, NonSerialized));
}
QM_REGISTER_ENUM(JSONFieldMode) { e.Name("JSONFieldMode").Values(QM_ENUMERATORS(JSONFieldMode, Default, SparseArray)); }

}  // namespace qm

QM_MODULE(framework_serialization) {
    RegisterTypes<ICustomJSONSerializable, CustomJSONSerializer, JSONPolicy, JSONFieldMode>();
}
