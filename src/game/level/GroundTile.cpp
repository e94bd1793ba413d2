/*
 * Lays out a ground strip from its width, edge flags and sprite proportions. Regenerate does the
 * whole layout: tiling sprites first, then the box collider, then the two caps. It works from the
 * current fields each time, so setters take effect only at the next call.
 */
#include "game/level/GroundTile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/extensions/EditorAnnotations.h"

namespace qm {

QM_REGISTER(GroundTile) {
    t.Name("GroundTile")
        .PrivateField<&GroundTile::_width>("_width", SerializeField{})
        .PrivateField<&GroundTile::_mainTilingSprite>("_mainTilingSprite", SerializeField{})
        .PrivateField<&GroundTile::_tilingSprites>("_tilingSprites", SerializeField{})
        .PrivateField<&GroundTile::_hasLeftEdge>("_hasLeftEdge", SerializeField{})
        .PrivateField<&GroundTile::_leftEdgeSprite>("_leftEdgeSprite", SerializeField{}, ExposeIfAttribute("_hasLeftEdge"))
        .PrivateField<&GroundTile::_hasRightEdge>("_hasRightEdge", SerializeField{})
        .PrivateField<&GroundTile::_rightEdgeSprite>("_rightEdgeSprite", SerializeField{},
                                                     ExposeIfAttribute("_hasRightEdge"))
        .PrivateField<&GroundTile::_colliderHeight>("_colliderHeight", SerializeField{});
}

// The width check avoids dividing by zero for an empty rectangle.
float GroundTile::Aspect(const Sprite* sprite) {
    const Rect& r = sprite->textureRect();
    return r.width > 0.0f ? r.height / r.width : 0.0f;
}

float GroundTile::GetSpriteVerticalOffset(const Sprite* sprite) {
    if (sprite == nullptr) return 0.0f;
    // A 200 by 50 rectangle has aspect 0.25 and offset -0.375; centred there, its bottom edge lies
    // at -0.375 - 0.125 = -0.5, the same as for a square sprite at 0.
    return (Aspect(sprite) - 1.0f) * 0.5f;
}

void GroundTile::Regenerate() {
    const float left = _hasLeftEdge ? 1.0f : 0.0f;
    const float right = _hasRightEdge ? 1.0f : 0.0f;
    // Each cap adds one unit on its side, so the centre moves half a unit towards it. With width 4
    // and only a left cap, the strip runs from -3 to 2: size 5, centre -0.5.
    const float shift = -0.5f * left + 0.5f * right;

    auto layOut = [&](SpriteRenderer* tiling) {
        const Sprite* sprite = tiling->sprite();
        if (sprite == nullptr) return;
        Transform* t = tiling->transform();
        // The main sprite covers just the width between the caps. The others also run behind the
        // caps and keep the y and z they were authored with.
        if (tiling == _mainTilingSprite.Get()) {
            t->SetLocalPosition({0.0f, GetSpriteVerticalOffset(sprite), 0.0f});
            tiling->SetSize({_width, Aspect(sprite)});
        } else {
            Vector3 p = t->localPosition();
            t->SetLocalPosition({shift, p.y, p.z});
            tiling->SetSize({_width + left + right, Aspect(sprite)});
        }
    };
    bool mainListed = false;
    for (const Ref<SpriteRenderer>& tiling : _tilingSprites) {
        if (!tiling) continue;
        mainListed = mainListed || tiling.Get() == _mainTilingSprite.Get();
        layOut(tiling.Get());
    }
    // Catches a main sprite left out of the list, without laying it out twice when it is there.
    if (_mainTilingSprite && !mainListed) layOut(_mainTilingSprite.Get());

    if (auto* box = gameObject()->GetComponent<BoxCollider>()) {
        box->SetSize({_width + left + right, _colliderHeight, 1.0f});
        box->SetCenter({shift, 0.0f, 0.0f});
    }

    // Caps are centred half a unit beyond the ends: with width 4, at -2.5 and 2.5.
    PlaceCap(_leftEdgeSprite.Get(), _hasLeftEdge, -_width * 0.5f - 0.5f);
    PlaceCap(_rightEdgeSprite.Get(), _hasRightEdge, _width * 0.5f + 0.5f);
}

void GroundTile::PlaceCap(SpriteRenderer* cap, bool wanted, float x) {
    if (cap == nullptr) return;
    if (!wanted) {
        // An unwanted cap is deactivated rather than destroyed, so switching the edge on again can
        // bring it back.
        cap->gameObject()->SetActive(false);
        return;
    }
    cap->gameObject()->SetActive(true);
    cap->transform()->SetLocalPosition({x, GetSpriteVerticalOffset(cap->sprite()), 0.0f});
}

}  // namespace qm
