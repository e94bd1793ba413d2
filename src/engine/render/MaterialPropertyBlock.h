/*
 * Stores shader values in four parallel lists, split by kind and looked up by name. Material and
 * MaterialPropertyBlock both wrap a PropertySet and forward their setters to it, so the two share
 * one storage format. Renderers in this document hand the block's set to the batcher beside the
 * material when they draw.
 */
#pragma once
// Named shader values: a material's own, and per-renderer overrides in a
// MaterialPropertyBlock (applied on top of the material when drawing).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace qm {

// Material::SetInt stores its integers here as floats, so whole numbers above 16777216 can lose
// their last digit: 16777217 reads back as 16777216.
struct MaterialFloat {
    QM_TYPE(MaterialFloat, NoBase)
    std::string name;
    float value = 0.0f;
};
struct MaterialVector {
    QM_TYPE(MaterialVector, NoBase)
    std::string name;
    Vector4 value;
};
struct MaterialColor {
    QM_TYPE(MaterialColor, NoBase)
    std::string name;
    Color value;
};
struct MaterialTexture {
    QM_TYPE(MaterialTexture, NoBase)
    std::string name;
    Ref<Texture> texture;
    // Scale 1 and offset 0 leave the uv coordinates as they are.
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset;
};

// Name-keyed values; a name holds one value per kind.
class PropertySet {
    QM_TYPE(PropertySet, NoBase)
public:
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, const Vector4& value);
    void SetColor(std::string_view name, const Color& value);
    void SetTexture(std::string_view name, Texture* texture);
    void SetTextureScale(std::string_view name, const Vector2& scale);
    void SetTextureOffset(std::string_view name, const Vector2& offset);

    // A pointer result lets callers tell a missing value from a stored zero.
    const float* FindFloat(std::string_view name) const;
    const Vector4* FindVector(std::string_view name) const;
    const Color* FindColor(std::string_view name) const;
    const MaterialTexture* FindTexture(std::string_view name) const;
    bool Has(std::string_view name) const;
    // A value explicitly set to zero still counts, so the set is then not empty.
    bool empty() const { return floats.empty() && vectors.empty() && colors.empty() && textures.empty(); }
    void Clear();
    // Copies every value of other over these.
    void Overlay(const PropertySet& other);

    // Adding an entry can move the vector's elements, so don't hold a pointer to one across a
    // setter call.
    std::vector<MaterialFloat> floats;
    std::vector<MaterialVector> vectors;
    std::vector<MaterialColor> colors;
    std::vector<MaterialTexture> textures;

private:
    MaterialTexture& TextureEntry(std::string_view name);
};

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { _values.SetFloat(name, value); }
    void SetVector(std::string_view name, const Vector4& value) { _values.SetVector(name, value); }
    void SetColor(std::string_view name, const Color& value) { _values.SetColor(name, value); }
    void SetTexture(std::string_view name, Texture* texture) { _values.SetTexture(name, texture); }
    // Missing values read as zero (null for textures).
    float GetFloat(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Texture* GetTexture(std::string_view name) const;
    // Looks in this block alone; the material's values and the shader's defaults are not
    // consulted.
    bool HasProperty(std::string_view name) const { return _values.Has(name); }
    bool isEmpty() const { return _values.empty(); }
    void Clear() { _values.Clear(); }
    const PropertySet& values() const { return _values; }

private:
    PropertySet _values;
};

}  // namespace qm
