#pragma once
// A rectangle of a texture drawn as a quad: rect in texture pixels, pivot
// normalised inside the rect, pixelsPerUnit pixels per world unit, border
// (left, bottom, right, top, in pixels) for sliced drawing. Atlases made by
// the sprite pipeline are found by sprite name (Sprite::Find) or by the asset
// path of their source ("sprites/pallbearer/face-normal").
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace qm {

class Sprite : public ScriptableObject {
    QM_OBJECT(Sprite, ScriptableObject)
public:
    // ArgumentException for a null texture or a rect outside it; a
    // non-positive or non-finite pixelsPerUnit becomes 100.
    static Sprite* Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit = 100.0f,
                          const Vector4& border = {});
    // A loaded atlas sprite by name; null when none has it.
    static Sprite* Find(std::string_view name);
    // Loads every atlas index (sprites/*.json) of the built content folder.
    // Returns the number of sprites known; bad indexes are logged and skipped.
    static size_t LoadAtlases();
    static void ClearAtlases();

    Texture2D* texture() const { return _texture.Get(); }
    const Rect& rect() const { return _rect; }
    const Rect& textureRect() const { return _rect; }
    // The pivot in pixels from the rect's bottom-left corner.
    Vector2 pivot() const { return {_pivot.x * _rect.width, _pivot.y * _rect.height}; }
    const Vector2& normalizedPivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    const Vector4& border() const { return _border; }
    // Size in world units.
    Vector2 size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    // Local box around the pivot, depth 0.
    Bounds bounds() const;
    // UVs of the rect: (xMin, yMin, xMax, yMax).
    Vector4 uvRect() const;

    // The file loader for ".svg" sources: the atlas sprite of that asset path.
    static Object* LoadAssetFile(const std::string& file, const std::string& assetPath);

private:
    Ref<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border;
};

}  // namespace qm
