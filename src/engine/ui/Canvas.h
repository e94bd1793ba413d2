#pragma once
// Canvas: the root of a UI tree. A root overlay canvas covers the screen: its
// rectangle is the screen size divided by the scale factor, and its transform
// maps canvas units to screen pixels (world space of overlay canvases is
// pixels).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
QM_DECLARE_ENUM(RenderMode)

class Canvas final : public Behaviour {
    QM_OBJECT(Canvas, Behaviour)
public:
    static constexpr int MIN_SORTING_ORDER = -32768;
    static constexpr int MAX_SORTING_ORDER = 32767;

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode m);
    int sortingOrder() const { return _sortingOrder; }
    // Clamped to MIN_SORTING_ORDER..MAX_SORTING_ORDER.
    void SetSortingOrder(int order);
    // The camera of a screen-camera or world canvas (a component of the
    // render module's camera type); none for overlays.
    Component* worldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Component* camera) { _worldCamera = camera; }
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d) { _planeDistance = d; }
    float scaleFactor() const { return _scaleFactor; }
    // Values that are not finite or not above 0 become 1e-4 at least.
    void SetScaleFactor(float f);
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; }
    bool pixelPerfect() const { return _pixelPerfect; }
    void SetPixelPerfect(bool v) { _pixelPerfect = v; }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera events and raycasts use: a world canvas's camera. Screen
    // canvases (overlay and screen-camera) are laid out and drawn in screen
    // pixels, so they need none.
    Component* eventCamera() const { return _renderMode == RenderMode::WorldSpace ? worldCamera() : nullptr; }
    // Order of a root canvas against the others: sortingOrder, then creation.
    int renderOrder() const { return _renderOrder; }

    // Enabled, active canvases in enabling order.
    static const std::vector<Canvas*>& allCanvases();
    // Scalers, screen rectangles, re-parenting, layout and then the
    // willRenderCanvases listeners, now.
    static void ForceUpdateCanvases();
    static EngineEvent<>& willRenderCanvases();

    // Fits a root screen canvas to the screen (the update does it each frame).
    void ApplyScreenRect();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    Ref<Component> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
    bool _pixelPerfect = false;
    bool _overrideSorting = false;
    int _renderOrder = 0;
};

}  // namespace qm
