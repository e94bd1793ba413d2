#pragma once
// A strip of ground: tiling sprites stretched to a width, optional end caps
// one unit wide outside that width, and the box collider sized to cover it
// all. Laid out at start. Missing sprite renderers and a missing box
// collider are skipped.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace qm {

class GroundTile : public ScriptBehaviour {
    QM_OBJECT(GroundTile, ScriptBehaviour)
public:
    void Regenerate();
    // The lift that puts a tiled sprite of unit width with its bottom edge on
    // the tile's baseline: (height / width - 1) * 0.5 of its texture rectangle
    // (an empty rectangle counts as no height).
    static float GetSpriteVerticalOffset(const Sprite* sprite);

    float width() const { return _width; }
    void SetWidth(float value) { _width = value; }
    void SetMainTilingSprite(SpriteRenderer* renderer) { _mainTilingSprite = renderer; }
    void SetTilingSprites(std::vector<Ref<SpriteRenderer>> renderers) { _tilingSprites = std::move(renderers); }
    void SetLeftEdge(bool has, SpriteRenderer* renderer) { _hasLeftEdge = has; _leftEdgeSprite = renderer; }
    void SetRightEdge(bool has, SpriteRenderer* renderer) { _hasRightEdge = has; _rightEdgeSprite = renderer; }
    void SetColliderHeight(float value) { _colliderHeight = value; }

protected:
    void Start() override { Regenerate(); }

private:
    static float Aspect(const Sprite* sprite);
    void PlaceCap(SpriteRenderer* cap, bool wanted, float x);

    float _width = 1.0f;
    Ref<SpriteRenderer> _mainTilingSprite;
    std::vector<Ref<SpriteRenderer>> _tilingSprites;  // the main one among them
    bool _hasLeftEdge = true;
    Ref<SpriteRenderer> _leftEdgeSprite;
    bool _hasRightEdge = true;
    Ref<SpriteRenderer> _rightEdgeSprite;
    float _colliderHeight = 1.0f;
};

}  // namespace qm
