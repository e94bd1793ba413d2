/*
 * Keeps a renderer's place in the pipeline's list, its world box and its material slots. Enabling
 * adds it to RenderPipeline, and disabling or destroying takes it out. Materials live in
 * _materials, with _instanced as a parallel list of flags telling which slots already hold this
 * renderer's own copy. The shared setters clear those flags, and materials() reads them to decide
 * what to copy, so code that changes a slot must keep both lists in step.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SortingLayer.h"

namespace qm {

QM_REGISTER(Renderer) {
    t.Name("Renderer")
        .PresentationOnly()
        .Abstract()
        .PrivateField<&Renderer::_enabled>("enabled", SerializeField{})
        .PrivateField<&Renderer::_sortingLayerID>("sortingLayerID", SerializeField{})
        .PrivateField<&Renderer::_sortingOrder>("sortingOrder", SerializeField{})
        .PrivateField<&Renderer::_renderingLayerMask>("renderingLayerMask", SerializeField{})
        .PrivateField<&Renderer::_materials>("materials", SerializeField{})
        .Property<std::string>(
            "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
            [](Renderer& r, std::string name) { r.SetSortingLayerName(name); });
}

// The number is taken once, at construction, so disabling and enabling again does not change how
// ties in draw order fall.
Renderer::Renderer() : _order(RenderPipeline::NextOrder()) {}

void Renderer::OnEnable() { RenderPipeline::AddRenderer(this); }
void Renderer::OnDisable() { RenderPipeline::RemoveRenderer(this); }
void Renderer::OnDestroy() { RenderPipeline::RemoveRenderer(this); }

Bounds Renderer::bounds() const {
    const Bounds local = localBounds();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // The box around the turned box: centre moved, extents through |M|.
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    // Absolute values keep opposite signs from cancelling. With extents (1, 1, 0) turned 45
    // degrees about z, x becomes 0.707 + 0.707 = 1.414; with the signs kept it would be 0.
    out.extents = Vector3(std::fabs(m.m00) * e.x + std::fabs(m.m01) * e.y + std::fabs(m.m02) * e.z,
                          std::fabs(m.m10) * e.x + std::fabs(m.m11) * e.y + std::fabs(m.m12) * e.z,
                          std::fabs(m.m20) * e.x + std::fabs(m.m21) * e.y + std::fabs(m.m22) * e.z);
    return out;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void Renderer::SetSortingLayerName(const std::string& name) { _sortingLayerID = SortingLayer::NameToID(name); }

Material* Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (_materials.empty()) _materials.resize(1);
    _materials[0] = material;
    // The slot holds a shared asset again, so the next materials() call must copy it. An empty
    // flag list needs nothing, because materials() fills it with false.
    if (!_instanced.empty()) _instanced[0] = false;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    for (const auto& m : _materials) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    _materials.assign(materials.begin(), materials.end());
    _instanced.assign(_materials.size(), false);
}

Material* Renderer::material() {
    if (_materials.empty()) return nullptr;
    // Goes through materials(), so reading the first material makes copies for the other filled
    // slots too.
    return materials()[0];
}

void Renderer::SetMaterial(Material* material) { SetSharedMaterial(material); }

std::vector<Material*> Renderer::materials() {
    // Slots can appear without a flag, as when SetSharedMaterial creates the first one; they start
    // as not copied.
    _instanced.resize(_materials.size(), false);
    std::vector<Material*> out;
    for (size_t i = 0; i < _materials.size(); ++i) {
        Material* m = _materials[i].Get();
        if (m && !_instanced[i]) {
            Material* copy = Material::Create(m);
            const std::string suffix = " (Instance)";
            const std::string& n = m->name();
            // A copy of a copy keeps its name, so "Wood (Instance)" does not grow a second suffix.
            const bool already = n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
            copy->SetName(already ? n : n + suffix);
            _materials[i] = copy;
            _instanced[i] = true;
            m = copy;
        }
        out.push_back(m);
    }
    return out;
}

void Renderer::SetMaterials(const std::vector<Material*>& materials) { SetSharedMaterials(materials); }

Material* Renderer::MaterialAt(size_t slot, Material* fallback) const {
    Material* m = slot < _materials.size() ? _materials[slot].Get() : nullptr;
    return m ? m : fallback;
}

}  // namespace qm
