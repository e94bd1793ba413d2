#pragma once
// A named shader: GLSL ES 3.0 source with its declared properties, read from
// assets/shaders/*.shader. A file:
//   #shader Sprites/Default
//   #queue 3000
//   #blend alpha            (alpha, additive, multiply, opaque, premultiplied)
//   #property _MainTex texture white
//   #property _Color color 1 1 1 1
//   #property _ScrollSpeed vector 0 0 0 0
//   #property _Darkness float 1
//   #vertex
//   ...GLSL...
//   #fragment
//   ...GLSL...
// Vertex inputs: a_position (vec3), a_color (vec4), a_uv (vec2); uniforms:
// u_viewProjection (mat4), u_time (vec4: t/20, t, 2t, 3t), and each property
// by its name (textures as sampler2D).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderTypes.h"

namespace qm {

enum class ShaderPropertyType { Float = 0, Vector = 1, Color = 2, Texture = 3 };
QM_DECLARE_ENUM(ShaderPropertyType)

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;           // floats use x; colours r, g, b, a
    std::string defaultTexture;     // "white", "black" or "" (none)
};

class Shader : public ScriptableObject {
    QM_OBJECT(Shader, ScriptableObject)
public:
    // By name among assets/shaders; null (logged once per name) when none has it.
    static Shader* Find(std::string_view name);
    // The magenta shader drawn for anything whose shader is missing or broken.
    static Shader* ErrorShader();
    // Parses the text of a shader file; InvalidDataException naming the line
    // when it is malformed.
    static Shader* Parse(const std::string& text, const std::string& fileName);
    // Forgets the loaded shaders (tests point the asset root elsewhere).
    static void ClearCache();

    int renderQueue() const { return _renderQueue; }
    BlendMode blend() const { return _blend; }
    const std::string& vertexSource() const { return _vertex; }
    const std::string& fragmentSource() const { return _fragment; }
    const std::vector<ShaderProperty>& properties() const { return _properties; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    bool isSupported() const { return !_vertex.empty() && !_fragment.empty(); }

    // The file loader for ".shader" assets.
    static Object* LoadAssetFile(const std::string& file, const std::string& assetPath);

    // Queue names a material may use.
    static constexpr int QUEUE_BACKGROUND = 1000;
    static constexpr int QUEUE_GEOMETRY = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;
    static constexpr int QUEUE_OVERLAY = 4000;

protected:
    void OnDestroy() override;

private:
    int _renderQueue = QUEUE_TRANSPARENT;
    BlendMode _blend = BlendMode::Alpha;
    std::string _vertex, _fragment;
    std::vector<ShaderProperty> _properties;
};

}  // namespace qm
