#pragma once
// The off-screen arrow of a corpse, and the one-time walking-backwards prompt.
// The UI makes markers through Factory; the corpse that asked owns its marker
// and destroys it with itself.
#include <functional>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace qm {

class CanvasGroup;
class Corpse;
class Image;
class RectTransform;
class Sprite;
class Transform;

class EdgeMarker final : public ScriptBehaviour {
    QM_OBJECT(EdgeMarker, ScriptBehaviour)
public:
    static constexpr float FADE_RATE = 20.0f;

    // Installed by the UI: makes a marker under its marker container, or null.
    static inline std::function<EdgeMarker*()> Factory;
    // Registration phase: the walking-backwards prompt shows once per program run.
    static void Init();
    static EdgeMarker* Request(Transform* target, Sprite* icon, Vector2Int directionConstraint);

    void Setup(Transform* target, Sprite* icon, Vector2Int directionConstraint);
    Transform* Target() const { return _target.Get(); }
    bool IsVisible() const { return _isVisible; }
    // Degrees about z the arrow points for a projected point (screen w x h); the
    // current angle when on screen.
    static float ArrowAngle(const Vector3& screenPoint, float width, float height, float current);

protected:
    void Awake() override;
    void Update() override;

private:
    Ref<RectTransform> _arrowPivot;
    Ref<Image> _icon;
    float _edgeOffset = 40.0f;
    Ref<RectTransform> _rectTransform;
    Ref<CanvasGroup> _canvasGroup;
    Ref<Transform> _target;
    Vector2Int _directionConstraint;
    bool _isVisible = false;
    Ref<Corpse> _corpse;
    static inline bool _hasShownWalkingBackwardsTutorialPrompt = false;
};

}  // namespace qm
