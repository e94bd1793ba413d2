#pragma once
// The base of everything drawn. A renderer draws when it is enabled, its
// object is active, forceRenderingOff is clear, its layer is in the camera's
// culling mask and its bounds meet the camera's view. Draw order within a
// camera: sorting layer, order in layer, then farther first, then creation
// order. `material`/`materials` give per-renderer copies, made on first
// read and named "<name> (Instance)"; `sharedMaterial` is the asset itself.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace qm {

class Camera;
class RenderBatcher;

class Renderer : public Component {
    QM_OBJECT(Renderer, Component)
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value) { _enabled = value; }
    // Drawn by some camera in the last rendered frame.
    bool isVisible() const { return _visible; }
    // World-space box.
    virtual Bounds bounds() const;
    // Box in the object's own space.
    virtual Bounds localBounds() const { return {}; }

    int32_t sortingLayerID() const { return _sortingLayerID; }
    void SetSortingLayerID(int32_t id) { _sortingLayerID = id; }
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int32_t sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int32_t order) { _sortingOrder = order; }
    uint32_t renderingLayerMask() const { return _renderingLayerMask; }
    void SetRenderingLayerMask(uint32_t mask) { _renderingLayerMask = mask; }
    bool forceRenderingOff() const { return _forceRenderingOff; }
    void SetForceRenderingOff(bool value) { _forceRenderingOff = value; }

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    // Instances: made on first read (only for slots holding a material).
    Material* material();
    void SetMaterial(Material* material);
    std::vector<Material*> materials();
    void SetMaterials(const std::vector<Material*>& materials);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& dest) const { dest = _block; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return _block; }

    // For the pipeline: emits the renderer's triangles in world space.
    virtual void Draw(RenderBatcher& batcher, const Camera& camera) = 0;
    // Sprite masks draw into the stencil before the other renderers.
    virtual bool IsMask() const { return false; }
    void MarkVisible(bool value) { _visible = value; }
    uint64_t creationOrder() const { return _order; }

protected:
    Renderer();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The material of a slot, or the default when the slot is empty.
    Material* MaterialAt(size_t slot, Material* fallback) const;

    bool _enabled = true;
    int32_t _sortingLayerID = 0;
    int32_t _sortingOrder = 0;
    uint32_t _renderingLayerMask = 1;
    std::vector<Ref<Material>> _materials;

private:
    bool _forceRenderingOff = false;
    bool _visible = false;
    std::vector<bool> _instanced;
    MaterialPropertyBlock _block;
    uint64_t _order = 0;
};

}  // namespace qm
