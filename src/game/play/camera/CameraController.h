#pragma once
// A team's side-view camera rig: follows the team's coffin (later the corpse's
// chest or detached head) faster as the pallbearers speed up, leads ahead of
// them, eases its orthographic size and shakes on impacts when the player
// allows it. The camera is the rig's first child camera.
#include <cstdint>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/math/FloatRange.h"

namespace qm {

class Camera;
class Renderer;
class Rigidbody;
class Team;
class Transform;

// Hides chosen renderers from one camera only; listed renderers tagged
// "Ghost" are shown to that camera only.
class CameraRendererFilter final : public ScriptBehaviour {
    QM_OBJECT(CameraRendererFilter, ScriptBehaviour)
public:
    static constexpr const char* GHOST_TAG = "Ghost";

    void AddRendererToHide(Renderer* renderer);
    void AddRenderersToHide(const std::vector<Renderer*>& renderers);
    void ClearAllRenderersToHide() { _renderersToHide.clear(); }
    const std::vector<Ref<Renderer>>& RenderersToHide() const { return _renderersToHide; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBeginCamera(Camera* camera);
    void OnEndCamera(Camera* camera);
    void Apply(bool drawing);

    Ref<Camera> _camera;
    std::vector<Ref<Renderer>> _renderersToHide;
    uint64_t _beginSubscription = 0;
    uint64_t _endSubscription = 0;
};

class CameraController : public ScriptBehaviour {
    QM_OBJECT(CameraController, ScriptBehaviour)
public:
    static constexpr float BASELINE_ASPECT_RATIO = 1.7777778f;
    static constexpr float SHAKE_SEED = 64359.55f;
    static constexpr float DEFAULT_SHAKE_FREQUENCY = 10.0f;
    static constexpr float SMALL_SHAKE_STRENGTH = 0.075f;
    static constexpr float SMALL_SHAKE_DURATION = 0.25f;
    static constexpr float ORTHOGRAPHIC_SIZE_SPEED = 2.0f;
    static constexpr float FOLLOW_SPEED_CHANGE_RATE = 1.5f;
    static constexpr const char* CAMERA_SHAKE_SETTING = "CameraShake";

    Team* GetTeam() const { return _team.Get(); }
    // Null when the rig has no camera.
    virtual Camera* GetCamera() const { return _camera.Get(); }
    CameraRendererFilter* RendererFilter() const { return _rendererFilter.Get(); }

    virtual void SetTeam(Team* team, bool hasStartedAtCheckpoint);
    virtual void SetIsShowingHowToPlayScreen(bool isShowing) { _isShowingHowToPlayScreen = isShowing; }
    bool IsShowingHowToPlayScreen() const { return _isShowingHowToPlayScreen; }
    // The rig's offset from the scene's first coffin (an authoring command).
    void CaptureCoffinOffset();
    void MoveToStartPosition() { SnapToFollowPosition(); }
    void SnapToFollowPosition();
    Vector3 GetFollowPosition();
    void SetOverrideMovementVelocity(const Vector3& velocity) { _overrideMovementVelocity = velocity; }
    // Holds for the coming late frame only; ignored while playing a mini game.
    virtual void SetOverrideFollowHeight(float height);
    void SetIsPlayingMiniGame(bool value) { _isPlayingMiniGame = value; }
    // Sets only the target.
    virtual void SetFollowTarget(Transform* target) { _followTarget = target; }
    // Also clears the followed body; a corpse's head is followed by its body.
    virtual void SetFollowTarget(Transform* target, const Vector3& offset);
    virtual void SetFollowTargetOffset(const Vector3& offset) { _followTargetOffset = offset; }
    void SetFollowSpeed(float speed) { _followSpeed = speed; }
    void SetFollowSpeedMultiplierRange(const FloatRange& range) { _followSpeedMultiplierRange = range; }
    virtual void SetTargetOrthographicSize(float size) { _targetOrthograpicSize = size; }
    void DoSmallCameraShake();
    void ShakeCamera(float strength, float duration);
    // Nothing when the "CameraShake" setting is 0; replaces a running shake.
    void ShakeCamera(float strength, float frequency, float duration);
    // The split screen: renderers this team's half does not draw.
    virtual void ClearHiddenRenderers();
    virtual void HideRenderer(Renderer* renderer);

    Transform* FollowTarget() const { return _followTarget.Get(); }
    const Vector3& FollowTargetOffset() const { return _followTargetOffset; }
    float FollowSpeed() const { return _followSpeed; }
    float CurrentFollowSpeed() const { return _currentFollowSpeed; }
    float TargetOrthographicSize() const { return _targetOrthograpicSize; }
    const Vector3& StartingPosition() const { return _startingPosition; }
    float ShakeTimer() const { return _shakeTimer; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    Ref<Transform> _followTarget;
    Vector3 _followTargetOffset;
    float _followSpeed = 3.0f;
    Vector3 _coffinOffset;
    Vector3 _centerCameraOffset;
    float _centerCameraOffsetSpeed = 1.0f;
    Vector3 _mainMenuCameraOffset;
    Vector3 _howToPlayCameraOffset;

    Ref<Team> _team;
    Ref<Camera> _camera;
    Ref<CameraRendererFilter> _rendererFilter;
    Ref<Rigidbody> _rigidbodyToFollow;
    float _baselineAspectRatio = BASELINE_ASPECT_RATIO;
    Vector3 _cameraDefaultLocalPosition;
    Vector3 _startingPosition;
    float _targetOrthograpicSize = 5.0f;
    Vector3 _overrideMovementVelocity;
    float _currentFollowSpeed = 0.0f;
    bool _overrideFollowHeight = false;
    bool _isPlayingMiniGame = false;
    float _followHeightOverride = 0.0f;
    FloatRange _followSpeedMultiplierRange{1.0f, 1.0f};
    Vector3 _currentCenterCameraOffset;
    float _shakeStrength = 0.0f;
    float _shakeFrequency = DEFAULT_SHAKE_FREQUENCY;
    float _shakeDuration = 0.0f;
    float _shakeTimer = 0.0f;
    bool _isShowingHowToPlayScreen = false;
};

}  // namespace qm
