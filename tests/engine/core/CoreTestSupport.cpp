/*
 * Registers the test types and their fields with the engine's type system, and builds the Ordered
 * types for five execution orders.
 */
#include "CoreTestSupport.h"

namespace qm::core_test {

QM_REGISTER(Link) { t.Name("Link").Namespace("Tests").ValueType().Field<&Link::to>("to").Field<&Link::weight>("weight"); }
QM_REGISTER(Recorder) {
    t.Name("Recorder").Namespace("Tests")
        .Field<&Recorder::label>("label")
        .Field<&Recorder::peer>("peer")
        .Field<&Recorder::target>("target")
        .Field<&Recorder::list>("list")
        .Field<&Recorder::links>("links")
        .Field<&Recorder::queue>("queue")
        .Method("Ping", &Recorder::Ping);
}
QM_REGISTER(Settings) { t.Name("Settings").Namespace("Tests").Field<&Settings::volume>("volume").Field<&Settings::other>("other"); }
QM_REGISTER(Plain) { t.Name("Plain").Namespace("Tests"); }
QM_REGISTER(IMarker) { t.Name("IMarker").Namespace("Tests").Interface(); }
QM_REGISTER(Marked) { t.Name("Marked").Namespace("Tests").Implements<IMarker>(); }

template <int32_t ORDER>
const Type& Ordered<ORDER>::StaticType() {
    // The static is built at the first call and shared afterwards. The plus sign turns the lambda
    // into a plain function pointer.
    static const Type& type = TypeBuilder<Ordered>::Build(+[](TypeBuilder<Ordered>& t) {
        t.Name("Ordered" + std::to_string(ORDER)).Namespace("Tests").ExecutionOrder(ORDER);
    });
    return type;
}
// StaticType is defined in this file, so an order that is missing from this list fails at link
// time when a test uses it.
template class Ordered<INT32_MIN>;
template class Ordered<-1000>;
template class Ordered<0>;
template class Ordered<10000>;
template class Ordered<INT32_MAX>;

}  // namespace qm::core_test
