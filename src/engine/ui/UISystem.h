#pragma once
// Runs the UI once a frame, when the overlays are drawn (after every camera):
// colour fades, pressed flashes, scalers and screen rectangles, layout
// rebuilds, then every root canvas's graphics submitted as overlay batches
// in canvas order (sorting order, then enabling order) and hierarchy order,
// clipped by their masks, tinted by their canvas groups. Meshes are rebuilt
// only for graphics marked dirty.
#include <cstddef>

namespace qm {

class Material;

class UISystem {
public:
    // Subscribes to the render pipeline's overlays (idempotent); the module
    // entry calls it.
    static void Install();
    // One UI frame now (tests and benchmarks).
    static void Update();
    // Batches submitted by the last update.
    static size_t lastBatchCount() { return _batches; }
    static Material* defaultMaterial();
    static Material* textMaterial();

private:
    static void OnOverlay();
    static inline size_t _batches = 0;
};

}  // namespace qm
