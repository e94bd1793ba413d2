#pragma once
// Quality settings the renderer honours: renderScale scales the size of the
// GL backbuffer that cameras draw into (then stretched to the window),
// antiAliasing asks the GL backend for a multisampled target (0, 2, 4 or 8),
// shadowDistance is kept for lights (the 2D game casts no shadows).
namespace qm {

class QualitySettings {
public:
    static float renderScale() { return _renderScale; }
    // Clamped to 0.1..2 (NaN: 1).
    static void SetRenderScale(float value);
    static int antiAliasing() { return _antiAliasing; }
    // Rounded down to 0, 2, 4 or 8.
    static void SetAntiAliasing(int samples);
    static float shadowDistance() { return _shadowDistance; }
    // Negative or NaN: 0.
    static void SetShadowDistance(float value);
    static int vSyncCount() { return _vSyncCount; }
    static void SetVSyncCount(int value) { _vSyncCount = value < 0 ? 0 : (value > 4 ? 4 : value); }

private:
    static inline float _renderScale = 1.0f;
    static inline int _antiAliasing = 0;
    static inline float _shadowDistance = 150.0f;
    static inline int _vSyncCount = 1;
};

}  // namespace qm
