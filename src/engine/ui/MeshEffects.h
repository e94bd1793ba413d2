#pragma once
// Mesh effects: components that modify the mesh of the graphic on their object.
//   BaseMeshEffect   the base; enabling or disabling one rebuilds the mesh
//   Shadow           a shifted, recoloured copy under the mesh
//   Outline          four such copies, one per diagonal
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

// Modifies the mesh of the graphic on its object.
class BaseMeshEffect : public UIBehaviour {
    QM_OBJECT(BaseMeshEffect, UIBehaviour)
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

protected:
    BaseMeshEffect() = default;
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }
    void Dirty();
};

class Shadow : public BaseMeshEffect {
    QM_OBJECT(Shadow, BaseMeshEffect)
public:
    const Color& effectColor() const { return _effectColor; }
    void SetEffectColor(const Color& c) { _effectColor = c; Dirty(); }
    // Clamped to ±600 per axis.
    const Vector2& effectDistance() const { return _effectDistance; }
    void SetEffectDistance(Vector2 d);
    bool useGraphicAlpha() const { return _useGraphicAlpha; }
    void SetUseGraphicAlpha(bool v) { _useGraphicAlpha = v; Dirty(); }
    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Copies the original vertices under them, shifted and recoloured.
    void ApplyShadows(VertexHelper& vh, const std::vector<Vector2>& offsets) const;
    Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 _effectDistance{1.0f, -1.0f};
    bool _useGraphicAlpha = true;
};

class Outline final : public Shadow {
    QM_OBJECT(Outline, Shadow)
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace qm
