/*
 * Keeps named floats, vectors, colours and textures for materials and property blocks, and looks
 * them up by name. Both store them in a PropertySet, whose setters replace an entry or append a
 * new one. A Material asks its own values first, then the default its shader declares, then falls
 * back to a fixed value; a block has no shader to ask. Entries live in vectors, so pointers from
 * the Find methods must not be kept across a call that adds or clears entries.
 */
#include "engine/render/Material.h"

#include "engine/base/Debug.h"
#include "engine/math/Mathf.h"

namespace qm {

QM_REGISTER(MaterialFloat) {
    t.Name("MaterialFloat").ValueType().Field<&MaterialFloat::name>("name").Field<&MaterialFloat::value>("value");
}
QM_REGISTER(MaterialVector) {
    t.Name("MaterialVector").ValueType().Field<&MaterialVector::name>("name").Field<&MaterialVector::value>("value");
}
QM_REGISTER(MaterialColor) {
    t.Name("MaterialColor").ValueType().Field<&MaterialColor::name>("name").Field<&MaterialColor::value>("value");
}
QM_REGISTER(MaterialTexture) {
    t.Name("MaterialTexture")
        .ValueType()
        .Field<&MaterialTexture::name>("name")
        .Field<&MaterialTexture::texture>("texture")
        .Field<&MaterialTexture::scale>("scale")
        .Field<&MaterialTexture::offset>("offset");
}
QM_REGISTER(PropertySet) {
    t.Name("PropertySet")
        .ValueType()
        .Field<&PropertySet::floats>("floats")
        .Field<&PropertySet::vectors>("vectors")
        .Field<&PropertySet::colors>("colors")
        .Field<&PropertySet::textures>("textures");
}
QM_REGISTER(Material) {
    t.Name("Material")
        .PrivateField<&Material::_shader>("shader", SerializeField{})
        .PrivateField<&Material::_renderQueue>("renderQueue", SerializeField{})
        .PrivateField<&Material::_values>("properties", SerializeField{});
}

namespace {

template <class V>
auto* FindIn(V& list, std::string_view name) {
    // A linear search in which the first match wins. Constness follows the list, so the const Find
    // methods get pointers to const entries.
    for (auto& e : list)
        if (e.name == name) return &e;
    // Both returns must have the same type for auto to be deduced, hence the cast. The operand of
    // decltype is not evaluated, so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}

template <class V, class T>
void Put(V& list, std::string_view name, const T& value) {
    if (auto* e = FindIn(list, name)) {
        e->value = value;
        return;
    }
    // Relies on the entry types declaring name first and value second.
    list.push_back({std::string(name), value});
}

}  // namespace

// The lists are independent: setting a vector doesn't remove a colour of the same name, and
// Material::GetVector then prefers the vector.
void PropertySet::SetFloat(std::string_view name, float value) { Put(floats, name, value); }
void PropertySet::SetVector(std::string_view name, const Vector4& value) { Put(vectors, name, value); }
void PropertySet::SetColor(std::string_view name, const Color& value) { Put(colors, name, value); }

// Adds the entry when the name is new, so setting just a scale or offset also creates one. The
// reference holds until the next entry is added.
MaterialTexture& PropertySet::TextureEntry(std::string_view name) {
    if (auto* e = FindIn(textures, name)) return *e;
    textures.push_back({});
    textures.back().name = std::string(name);
    return textures.back();
}
void PropertySet::SetTexture(std::string_view name, Texture* texture) { TextureEntry(name).texture = texture; }
void PropertySet::SetTextureScale(std::string_view name, const Vector2& s) { TextureEntry(name).scale = s; }
void PropertySet::SetTextureOffset(std::string_view name, const Vector2& o) { TextureEntry(name).offset = o; }

const float* PropertySet::FindFloat(std::string_view name) const {
    auto* e = FindIn(floats, name);
    return e ? &e->value : nullptr;
}
const Vector4* PropertySet::FindVector(std::string_view name) const {
    auto* e = FindIn(vectors, name);
    return e ? &e->value : nullptr;
}
const Color* PropertySet::FindColor(std::string_view name) const {
    auto* e = FindIn(colors, name);
    return e ? &e->value : nullptr;
}
const MaterialTexture* PropertySet::FindTexture(std::string_view name) const { return FindIn(textures, name); }

// A texture entry counts even if it holds no texture.
bool PropertySet::Has(std::string_view name) const {
    return FindFloat(name) || FindVector(name) || FindColor(name) || FindTexture(name);
}

void PropertySet::Clear() {
    floats.clear();
    vectors.clear();
    colors.clear();
    textures.clear();
}

// Values from other win, and names found only here stay.
void PropertySet::Overlay(const PropertySet& other) {
    for (const auto& f : other.floats) SetFloat(f.name, f.value);
    for (const auto& v : other.vectors) SetVector(v.name, v.value);
    for (const auto& c : other.colors) SetColor(c.name, c.value);
    // Replaces the whole entry, so scale and offset are overwritten along with the texture, even
    // where other set only the texture.
    for (const auto& t : other.textures) TextureEntry(t.name) = t;
}

// A missing name reads as zero, which callers can't tell from a stored zero; the other getters of
// the block likewise return zeros or null.
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const float* f = _values.FindFloat(name);
    return f ? *f : 0.0f;
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    const Vector4* v = _values.FindVector(name);
    return v ? *v : Vector4();
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    const Color* c = _values.FindColor(name);
    return c ? *c : Color(0, 0, 0, 0);
}
Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const {
    const MaterialTexture* t = _values.FindTexture(name);
    return t ? t->texture.Get() : nullptr;
}

// Materials.

Material* Material::Create(Shader* shader) {
    auto* m = ScriptableObject::CreateInstance<Material>();
    m->_shader = shader;
    // A null shader is accepted and gives the material a generic name.
    m->SetName(shader ? shader->name() : "Material");
    return m;
}

Material* Material::Create(const Material* source) {
    auto* m = ScriptableObject::CreateInstance<Material>();
    // The value lists are copied, so later sets on the copy don't reach the source, while the
    // textures themselves stay shared. A null source yields a new material with its defaults.
    if (source) {
        m->SetName(source->name());
        m->_shader = source->_shader;
        m->_renderQueue = source->_renderQueue;
        m->_values = source->_values;
    }
    return m;
}

Material* Material::defaultSpriteMaterial() {
    // One instance serves every caller, so a property set on it changes everything that draws with
    // it.
    static Ref<Material> m;
    if (!m) {
        m = Create(Shader::Find("Sprites/Default"));
        m->SetName("Sprites-Default");
    }
    return m.Get();
}

int Material::renderQueue() const {
    // A negative queue means the material has none of its own and follows its shader; 0 is a real
    // override.
    if (_renderQueue >= 0) return _renderQueue;
    Shader* s = shader();
    return s ? s->renderQueue() : Shader::QUEUE_GEOMETRY;
}

float Material::GetFloat(std::string_view name) const {
    if (const float* f = _values.FindFloat(name)) return *f;
    const Shader* s = shader();
    const ShaderProperty* p = s ? s->FindProperty(name) : nullptr;
    // Shader defaults are stored as four components, and a float is the first of them.
    return p ? p->defaultValue.x : 0.0f;
}

int Material::GetInt(std::string_view name) const {
    // The number is stored as a float, which holds each whole number exactly only up to 16777216.
    return Mathf::SaturateToInt(GetFloat(name));
}

Vector4 Material::GetVector(std::string_view name) const {
    if (const Vector4* v = _values.FindVector(name)) return *v;
    // A value set as a colour can be read as a vector: red with half alpha comes back as (1, 0, 0,
    // 0.5).
    if (const Color* c = _values.FindColor(name)) return {c->r, c->g, c->b, c->a};
    const Shader* s = shader();
    const ShaderProperty* p = s ? s->FindProperty(name) : nullptr;
    return p ? p->defaultValue : Vector4();
}

Color Material::GetColor(std::string_view name) const {
    if (const Color* c = _values.FindColor(name)) return *c;
    // The reverse case: a value set as a vector, or a shader default, is read as a colour with x,
    // y, z, w as r, g, b, a.
    const Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

Texture* Material::GetTexture(std::string_view name) const {
    const MaterialTexture* t = _values.FindTexture(name);
    // No shader default is consulted for textures, so null covers both a missing entry and an
    // empty one.
    return t ? t->texture.Get() : nullptr;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const MaterialTexture* t = _values.FindTexture(name);
    // Scale 1 here and offset 0 below leave texture coordinates unchanged when the name has no
    // entry.
    return t ? t->scale : Vector2(1.0f, 1.0f);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const MaterialTexture* t = _values.FindTexture(name);
    return t ? t->offset : Vector2();
}

bool Material::HasProperty(std::string_view name) const {
    // True as well for a property that the shader declares but this material has not set.
    if (_values.Has(name)) return true;
    const Shader* s = shader();
    return s && s->FindProperty(name);
}

void Material::CopyPropertiesFromMaterial(const Material* other) {
    if (!other) return;
    // Replaces the whole set, so names found only here are lost, unlike with Overlay. Shader,
    // render queue and name stay as they are.
    _values = other->_values;
}

}  // namespace qm
