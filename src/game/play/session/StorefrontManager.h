#pragma once
// The storefront's place in the game. This build has no storefront service,
// so it is never initialised and achievements never reach one.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class StorefrontManager final : public MonoBehaviour {
    QM_OBJECT(StorefrontManager, MonoBehaviour)
public:
    static bool Initialized() { return false; }
};

}  // namespace qm
