#pragma once
// The strip between the two halves of a team-mode screen: a minimap of the
// level's length with a coffin marker per team.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "framework/math/FloatRange.h"

namespace qm {

class RectTransform;

class SplitScreenDivider final : public ScriptBehaviour {
    QM_OBJECT(SplitScreenDivider, ScriptBehaviour)
public:
    // A coffin's marker x on a minimap w wide: the coffin's place between the
    // level's bounds mapped onto -w/2 (start) .. 0 (end).
    static float MarkerX(const FloatRange& levelXBounds, float coffinX, float minimapWidth);

protected:
    void Update() override;

private:
    Ref<RectTransform> _minimap;
    FloatRange _levelXBounds{0.0f, 0.0f};
    Ref<RectTransform> _team1Marker;
    Ref<RectTransform> _team2Marker;
};

}  // namespace qm
