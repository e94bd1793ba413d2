#pragma once
// A team's camera, as the session, the teams and the triggers call it. The
// camera issue implements it.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace qm {

class Camera;
class Renderer;
class Team;
class Transform;

class CameraController : public MonoBehaviour {
    QM_OBJECT(CameraController, MonoBehaviour)
public:
    virtual void SetTeam(Team* team, bool hasStartedAtCheckpoint) = 0;
    // Sets only the target.
    virtual void SetFollowTarget(Transform* target) = 0;
    virtual void SetFollowTarget(Transform* target, const Vector3& offset) = 0;
    virtual void SetFollowTargetOffset(const Vector3& offset) = 0;
    virtual void SetTargetOrthographicSize(float size) = 0;
    // Ignored while the camera plays a mini game.
    virtual void SetOverrideFollowHeight(float height) = 0;
    // The split screen: renderers this team's half does not draw.
    virtual void ClearHiddenRenderers() = 0;
    virtual void HideRenderer(Renderer* renderer) = 0;
    // Null when the controller has none.
    virtual Camera* GetCamera() const = 0;
    // The main menu's camera drifts to its how-to-play offset while it shows.
    virtual void SetIsShowingHowToPlayScreen(bool isShowing) = 0;
};

}  // namespace qm
