#pragma once
// Canvas: the root of a UI tree. A root overlay canvas covers the screen: its
// rectangle is the screen size divided by the scale factor, and its transform
// maps canvas units to screen pixels (world space of overlay canvases is
// pixels). CanvasScaler sets the scale factor from the screen; CanvasGroup
// fades and gates a subtree.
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

class CanvasScaler final : public UIBehaviour {
    QM_OBJECT(CanvasScaler, UIBehaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };
    QM_DECLARE_NESTED_ENUM(ScaleMode)
    QM_DECLARE_NESTED_ENUM(ScreenMatchMode)
    QM_DECLARE_NESTED_ENUM(Unit)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
    float referencePixelsPerUnit = 100.0f;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    // The factor for a screen of that size (pixels) and dpi.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // Applies the factor to the canvas on this object.
    void Handle();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Handle(); }
};

class CanvasGroup final : public Behaviour {
    QM_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha() const { return _alpha; }
    // Clamped to 0..1 (NaN: 0).
    void SetAlpha(float a);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    // What the groups on the object and above it allow, up to and including
    // the first that ignores its parents.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

private:
    void OnEnable() override { Notify(); }
    void OnDisable() override { Notify(); }
    void Notify();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace qm
