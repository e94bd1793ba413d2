#pragma once
// A shader with its property values. Renderers share materials; a
// renderer's `material` is a copy made on first read and named
// "<name> (Instance)". Values a material lacks fall back to its shader's
// declared defaults. A material without a shader draws the magenta error
// shader.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace qm {

class Material : public ScriptableObject {
    QM_OBJECT(Material, ScriptableObject)
public:
    static Material* Create(Shader* shader);
    // A copy of the source's shader, queue and values, named like it.
    static Material* Create(const Material* source);
    // The shared material of sprites ("Sprites/Default"), made on first use.
    static Material* defaultSpriteMaterial();

    Shader* shader() const { return _shader.Get(); }
    void SetShader(Shader* shader) { _shader = shader; }
    // -1 (the default) means the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    void SetFloat(std::string_view name, float value) { _values.SetFloat(name, value); }
    void SetInt(std::string_view name, int value) { _values.SetFloat(name, static_cast<float>(value)); }
    void SetVector(std::string_view name, const Vector4& value) { _values.SetVector(name, value); }
    void SetColor(std::string_view name, const Color& value) { _values.SetColor(name, value); }
    void SetTexture(std::string_view name, Texture* texture) { _values.SetTexture(name, texture); }
    void SetTextureScale(std::string_view name, const Vector2& s) { _values.SetTextureScale(name, s); }
    void SetTextureOffset(std::string_view name, const Vector2& o) { _values.SetTextureOffset(name, o); }
    // Own value, else the shader's default, else zero / null.
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Texture* GetTexture(std::string_view name) const;
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;
    // Declared by the shader or set on the material.
    bool HasProperty(std::string_view name) const;

    // "_MainTex" and "_Color".
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    void CopyPropertiesFromMaterial(const Material* other);
    const PropertySet& values() const { return _values; }

private:
    Ref<Shader> _shader;
    int _renderQueue = -1;
    PropertySet _values;
};

}  // namespace qm
