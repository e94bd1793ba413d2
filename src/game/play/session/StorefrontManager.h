#pragma once
// The storefront's place in the game. This build has no storefront service,
// so it is never initialised and achievements never reach one.
#include "engine/core/ScriptBehaviour.h"

namespace qm {

class StorefrontManager final : public ScriptBehaviour {
    QM_OBJECT(StorefrontManager, ScriptBehaviour)
public:
    static bool Initialized() { return false; }
    // The storefront client and its Remote Play guests; none in this build.
    static bool IsClientRunning() { return false; }
    static int RemotePlayConnectionCount() { return 0; }
};

}  // namespace qm
