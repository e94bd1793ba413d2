/*
 * Shows how far each team's coffin has got along the level by sliding a marker on a minimap strip.
 * Update keeps the strip hidden until the level reports a started game, then passes each coffin's
 * x through MarkerX and writes the result to that team's marker.
 */
#include "game/play/camera/SplitScreenDivider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/EngineValues.h"
#include "engine/ui/RectTransform.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/PlayerManager.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(SplitScreenDivider) {
    t.Name("SplitScreenDivider").Namespace("")
        .PrivateField<&SplitScreenDivider::_minimap>("_minimap", SerializeField{})
        .PrivateField<&SplitScreenDivider::_levelXBounds>("_levelXBounds", SerializeField{})
        .PrivateField<&SplitScreenDivider::_team1Marker>("_team1Marker", SerializeField{})
        .PrivateField<&SplitScreenDivider::_team2Marker>("_team2Marker", SerializeField{});
}

// With bounds 0 to 200, a coffin at 50 and a width of 400, t is 0.25 and the result is 0.25 * 200
// - 200 = -150.
float SplitScreenDivider::MarkerX(const FloatRange& levelXBounds, float coffinX, float minimapWidth) {
    const float t = Mathf::InverseLerp(levelXBounds.Min(), levelXBounds.Max(), coffinX);
    return t * minimapWidth * 0.5f - minimapWidth * 0.5f;
}

void SplitScreenDivider::Update() {
    RectTransform* minimap = _minimap.Get();
    if (!minimap) return;
    LevelManager* level = LevelManager::Instance();
    if (!level || !level->HasGameStarted()) {
        minimap->gameObject()->SetActive(false);
        return;
    }
    const float w = minimap->rect().width;
    if (PlayerManager* players = PlayerManager::Instance())
        for (const Ref<Team>& team : players->Teams()) {
            Coffin* coffin = team ? team->GetCoffin() : nullptr;
            // Only team indexes 0 and 1 have markers. A team without a coffin, or with another
            // index, is skipped and no marker moves for it.
            RectTransform* marker = !coffin ? nullptr : team->TeamIndex() == 0 ? _team1Marker.Get()
                                                      : team->TeamIndex() == 1 ? _team2Marker.Get()
                                                                               : nullptr;
            if (!marker) continue;
            const float x = MarkerX(_levelXBounds, coffin->transform()->position().x, w);
            // Only x follows the coffin; the marker keeps the y it already has.
            marker->SetAnchoredPosition(Vector2(x, marker->anchoredPosition().y));
        }
    minimap->gameObject()->SetActive(true);
}

}  // namespace qm
