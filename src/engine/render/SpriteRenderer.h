#pragma once
// Draws a sprite. Simple draws it at its own size around its pivot; Sliced
// stretches it to `size` keeping its border pixels unscaled (borders shrink
// together when the size is smaller than both); Tiled repeats the part
// inside the border across `size`, cutting the last tile at the edge.
// Flips mirror around the pivot. A sprite whose texture is gone draws the
// magenta placeholder (logged once).
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace qm {

class SpriteRenderer : public Renderer {
    QM_OBJECT(SpriteRenderer, Renderer)
public:
    Sprite* sprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    const Color& color() const { return _color; }
    void SetColor(const Color& value) { _color = value; }
    bool flipX() const { return _flipX; }
    void SetFlipX(bool value) { _flipX = value; }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool value) { _flipY = value; }
    SpriteDrawMode drawMode() const { return _drawMode; }
    void SetDrawMode(SpriteDrawMode value) { _drawMode = value; }
    // Drawn size in world units for Sliced and Tiled.
    const Vector2& size() const { return _size; }
    void SetSize(const Vector2& value) { _size = value; }
    SpriteMaskInteraction maskInteraction() const { return _maskInteraction; }
    void SetMaskInteraction(SpriteMaskInteraction value) { _maskInteraction = value; }

    Bounds localBounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;

    // The quads of a sprite in local space (x, y, u, v per corner: bottom-left,
    // top-left, top-right, bottom-right), as drawn; tests read them.
    struct Quad {
        Vector2 position[4];
        Vector2 uv[4];
    };
    static std::vector<Quad> BuildQuads(const Sprite& sprite, SpriteDrawMode mode, Vector2 size, bool flipX, bool flipY);

private:
    Ref<Sprite> _sprite;
    Color _color = Color::white;
    bool _flipX = false;
    bool _flipY = false;
    SpriteDrawMode _drawMode = SpriteDrawMode::Simple;
    Vector2 _size{1.0f, 1.0f};
    SpriteMaskInteraction _maskInteraction = SpriteMaskInteraction::None;
    bool _warned = false;
    std::vector<Quad> _scratch;
};

// Writes its sprite's shape into the stencil buffer: texels whose alpha is
// above alphaCutoff mark the mask. Sprites with a mask interaction show only
// inside (or outside) the marks of the masks their camera drew.
class SpriteMask : public Renderer {
    QM_OBJECT(SpriteMask, Renderer)
public:
    Sprite* sprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    float alphaCutoff() const { return _alphaCutoff; }
    void SetAlphaCutoff(float value) { _alphaCutoff = value; }

    Bounds localBounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;
    bool IsMask() const override { return true; }

private:
    Ref<Sprite> _sprite;
    float _alphaCutoff = 0.2f;
};

}  // namespace qm
