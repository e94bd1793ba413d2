#pragma once
// A sprite to switch to from a level event; each switch also adds the
// sorting offset again.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace qm {

class SpriteVariant final : public ScriptBehaviour {
    QM_OBJECT(SpriteVariant, ScriptBehaviour)
public:
    void Switch();

private:
    Ref<Sprite> _variant;
    int _sortingOrderOffset = 0;
};

}  // namespace qm
