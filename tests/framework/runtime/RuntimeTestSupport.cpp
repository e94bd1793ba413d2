/*
 * Registers the shared Host component with reflection for the runtime tests.
 */
#include "RuntimeTestSupport.h"

#include "engine/reflect/Module.h"

namespace qm::runtime_test {
QM_REGISTER(Host) { t.Name("Host").Namespace("RuntimeTests"); }
}  // namespace qm::runtime_test
