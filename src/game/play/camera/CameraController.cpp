/*
 * Moves a team's camera rig and switches renderers on and off around that camera's drawing. Awake
 * finds the camera and its filter, SetTeam then ties the rig to a team and its coffin, and from
 * there the work is split by frame phase. Update handles follow speed, zoom, the pre-game position
 * and the shake; LateUpdate moves the rig toward GetFollowPosition using the speed Update left in
 * _currentFollowSpeed. The shake offsets the child camera's local position while following moves
 * the rig, so the two do not disturb each other.
 */
#include "game/play/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "framework/math/MathUtils.h"
#include "framework/math/Noise.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(CameraRendererFilter) { t.Name("CameraRendererFilter").Namespace(""); }
// The fields listed here are the serialized ones. The other members are run-time state that starts
// from the header's defaults or is filled by Awake and the setters.
QM_REGISTER(CameraController) {
    t.Name("CameraController").Namespace("")
        .PrivateField<&CameraController::_followTarget>("_followTarget", SerializeField{})
        .PrivateField<&CameraController::_followTargetOffset>("_followTargetOffset", SerializeField{})
        .PrivateField<&CameraController::_followSpeed>("_followSpeed", SerializeField{})
        .PrivateField<&CameraController::_coffinOffset>("_coffinOffset", SerializeField{})
        .PrivateField<&CameraController::_centerCameraOffset>("_centerCameraOffset", SerializeField{})
        .PrivateField<&CameraController::_centerCameraOffsetSpeed>("_centerCameraOffsetSpeed", SerializeField{})
        .PrivateField<&CameraController::_mainMenuCameraOffset>("_mainMenuCameraOffset", SerializeField{})
        .PrivateField<&CameraController::_howToPlayCameraOffset>("_howToPlayCameraOffset", SerializeField{});
}

// ---- renderer filter ----------------------------------------------------------------

void CameraRendererFilter::AddRendererToHide(Renderer* renderer) {
    if (!renderer) return;
    for (const Ref<Renderer>& r : _renderersToHide)
        if (r.Get() == renderer) return;
    _renderersToHide.emplace_back(renderer);
}

void CameraRendererFilter::AddRenderersToHide(const std::vector<Renderer*>& renderers) {
    for (Renderer* r : renderers) AddRendererToHide(r);
}

void CameraRendererFilter::OnEnable() {
    // Cached before subscribing, because both handlers compare the drawn camera with it.
    _camera = GetComponent<Camera>();
    _beginSubscription = RenderPipeline::beginCameraRendering.Subscribe([this](Camera* c) { OnBeginCamera(c); });
    _endSubscription = RenderPipeline::endCameraRendering.Subscribe([this](Camera* c) { OnEndCamera(c); });
}

void CameraRendererFilter::OnDisable() {
    // The handlers capture this, so they must not stay subscribed once the component is disabled
    // or destroyed.
    RenderPipeline::beginCameraRendering.Unsubscribe(_beginSubscription);
    RenderPipeline::endCameraRendering.Unsubscribe(_endSubscription);
}

void CameraRendererFilter::OnBeginCamera(Camera* camera) {
    // The event reports whichever camera is being drawn; the null test keeps an empty _camera from
    // matching a null argument.
    if (camera && camera == _camera.Get()) Apply(true);
}

void CameraRendererFilter::OnEndCamera(Camera* camera) {
    if (camera && camera == _camera.Get()) Apply(false);
}

void CameraRendererFilter::Apply(bool drawing) {
    for (const Ref<Renderer>& ref : _renderersToHide) {
        Renderer* r = ref.Get();
        if (!r) continue;
        const bool ghost = r->gameObject()->CompareTag(GHOST_TAG);
        // While drawing, an ordinary renderer gets true != false, so it is off, and a ghost gets
        // true != true, so it is on. Afterwards both flip, which leaves ghosts off for other
        // cameras.
        r->SetForceRenderingOff(drawing != ghost);
    }
}

// ---- controller ----------------------------------------------------------------------

void CameraController::Awake() {
    for (Camera* c : gameObject()->GetComponentsInChildren<Camera>(true)) {
        _camera = c;
        break;
    }
    if (Camera* camera = _camera.Get()) {
        _rendererFilter = camera->GetComponent<CameraRendererFilter>();
        if (!_rendererFilter) _rendererFilter = camera->gameObject()->AddComponent<CameraRendererFilter>();
        // Taken before any shake, as it is the rest position each shake is added to and ends at.
        _cameraDefaultLocalPosition = camera->transform()->localPosition();
        _targetOrthograpicSize = camera->orthographicSize();
    }
    _baselineAspectRatio = BASELINE_ASPECT_RATIO;
    // Stored without the menu offset, because Update adds that offset itself while the game has
    // not started.
    _startingPosition = transform()->position();
    transform()->SetPosition(_startingPosition + _mainMenuCameraOffset);
}

void CameraController::SetTeam(Team* team, bool hasStartedAtCheckpoint) {
    _team = team;
    Coffin* coffin = team ? team->GetCoffin() : nullptr;
    // Without a coffin the position stored by Awake stays in use.
    if (coffin) _startingPosition = coffin->transform()->position() + _coffinOffset;
    // A checkpoint start jumps straight to the coffin; otherwise Update eases the rig there.
    if (hasStartedAtCheckpoint) transform()->SetPosition(_startingPosition);
    GameManager* game = GameManager::Instance();
    if (game && game->GameMode() == GameMode::None)
        transform()->SetPosition(transform()->position() + _mainMenuCameraOffset);
    const int index = team ? team->TeamIndex() : 0;
    gameObject()->SetName("Camera Controller Team " + std::to_string(index + 1));
    Camera* camera = _camera.Get();
    // Index 0 gets y = 0.5 and index 1 gets y = 0, each half the height at full width. The formula
    // fits just these two indices.
    if (camera && game && game->IsTeamMode())
        camera->SetRect(Rect(0.0f, static_cast<float>(1 - index) * 0.5f, 1.0f, 0.5f));
    // The second team's rig gives up its listener so that two split-screen rigs do not both carry
    // one.
    if (camera && index == 1)
        if (AudioListener* listener = camera->GetComponent<AudioListener>()) Destroy(listener);
}

void CameraController::CaptureCoffinOffset() {
    // The inverse of the sum in SetTeam; with no coffin in the scene the old offset stays.
    if (Coffin* coffin = FindAnyObjectByType<Coffin>()) _coffinOffset = transform()->position() - coffin->transform()->position();
}

void CameraController::SnapToFollowPosition() { transform()->SetPosition(GetFollowPosition()); }

void CameraController::SetOverrideFollowHeight(float height) {
    if (_isPlayingMiniGame) return;
    _followHeightOverride = height;
    _overrideFollowHeight = true;
}

void CameraController::SetFollowTarget(Transform* target, const Vector3& offset) {
    _followTarget = target;
    _followTargetOffset = offset;
    // Cleared even for an ordinary target, since GetFollowPosition prefers a body over the target
    // and would keep following the old one.
    _rigidbodyToFollow = nullptr;
    if (target && target->GetComponent<CorpseHead>()) _rigidbodyToFollow = target->GetComponent<Rigidbody>();
}

void CameraController::DoSmallCameraShake() { ShakeCamera(SMALL_SHAKE_STRENGTH, DEFAULT_SHAKE_FREQUENCY, SMALL_SHAKE_DURATION); }

void CameraController::ShakeCamera(float strength, float duration) { ShakeCamera(strength, DEFAULT_SHAKE_FREQUENCY, duration); }

void CameraController::ShakeCamera(float strength, float frequency, float duration) {
    // A setting never stored reads as 1, so shaking is on by default. Returning here leaves a
    // shake already running to finish.
    if (PlayerPrefs::GetInt(CAMERA_SHAKE_SETTING, 1) == 0) return;
    _shakeStrength = strength;
    _shakeFrequency = frequency;
    _shakeDuration = duration;
    _shakeTimer = duration;
}

void CameraController::ClearHiddenRenderers() {
    if (CameraRendererFilter* filter = _rendererFilter.Get()) filter->ClearAllRenderersToHide();
}

void CameraController::HideRenderer(Renderer* renderer) {
    if (CameraRendererFilter* filter = _rendererFilter.Get()) filter->AddRendererToHide(renderer);
}

namespace {
Pallbearer* FirstPallbearer(Team* team) {
    // Returns the first live pallbearer, or null for no team or an empty one; callers must handle
    // null.
    if (!team) return nullptr;
    for (const Ref<Pallbearer>& p : team->Pallbearers())
        if (p) return p.Get();
    return nullptr;
}
}  // namespace

void CameraController::Update() {
    const float dt = Time::deltaTime();
    // Compares the squared length, so speeds below about 0.00001 count as no override. While an
    // override is active, the early return also holds follow speed, zoom and shake where they are.
    if ((_overrideMovementVelocity - Vector3::zero).sqrMagnitude() >= 1e-10f) {
        transform()->SetPosition(transform()->position() + _overrideMovementVelocity * dt);
        return;
    }
    LevelManager* level = LevelManager::Instance();
    Team* team = _team.Get();
    if (level && level->HasGameStarted() && team) {
        Pallbearer* first = FirstPallbearer(team);
        const float m = first ? _followSpeedMultiplierRange.GetValue(first->GetNormalizedSpeedIncludingBoost()) : 1.0f;
        // The multiplier scales both the goal and the rate, so the ramp takes the same time at any
        // constant positive multiplier: with a follow speed of 3, going from 0 takes 3 / 1.5 = 2
        // seconds, and with multiplier 2 it is 6 / 3 = 2.
        _currentFollowSpeed = Mathf::MoveTowards(_currentFollowSpeed, m * _followSpeed, m * FOLLOW_SPEED_CHANGE_RATE * dt);
        // The zoom stops changing once the game has ended, though the follow speed is still
        // updated.
        if (Camera* camera = _camera.Get(); camera && !level->HasGameEnded())
            camera->SetOrthographicSize(
                Mathf::MoveTowards(camera->orthographicSize(), _targetOrthograpicSize, ORTHOGRAPHIC_SIZE_SPEED * dt));
    } else {
        Vector3 target = _startingPosition;
        GameManager* game = GameManager::Instance();
        if (game && game->GameMode() == GameMode::None)
            target += _isShowingHowToPlayScreen ? _howToPlayCameraOffset : _mainMenuCameraOffset;
        // Uses the plain follow speed, as _currentFollowSpeed is not ramped in this branch.
        transform()->SetPosition(MathUtils::Approach(transform()->position(), target, _followSpeed));
    }
    if (_shakeTimer > 0.0f) {
        Camera* camera = _camera.Get();
        // Unscaled time lets a shake run out even while the time scale is 0.
        _shakeTimer -= Time::unscaledDeltaTime();
        if (camera) {
            if (_shakeTimer > 0.0f) {
                const Vector3 n = Noise::GetAnimatedPerlin3D(SHAKE_SEED, _shakeFrequency, _shakeStrength, true);
                // Fades linearly: a 0.25 second shake with 0.05 left has a fifth of its strength.
                // The division is sound because the timer starts at the duration and only falls,
                // so a positive timer implies a positive duration.
                camera->transform()->SetLocalPosition(_cameraDefaultLocalPosition + n * (_shakeTimer / _shakeDuration));
            } else {
                camera->transform()->SetLocalPosition(_cameraDefaultLocalPosition);
            }
        }
    }
}

void CameraController::LateUpdate() {
    if (!_followTarget) return;
    transform()->SetPosition(MathUtils::Approach(transform()->position(), GetFollowPosition(), _currentFollowSpeed));
    // Cleared after GetFollowPosition has used it, so a caller that wants to keep the height must
    // set it again each frame.
    _overrideFollowHeight = false;
}

// Not a pure query: each call also advances the eased centre offset, so an extra call within a
// frame, for instance through SnapToFollowPosition, moves that easing further.
Vector3 CameraController::GetFollowPosition() {
    // At least 1, so a zero-height screen cannot cause a division by zero.
    const float height = static_cast<float>(std::max(1, Screen::height()));
    const float aspect = static_cast<float>(Screen::width()) / height;
    Vector3 p;
    if (Rigidbody* body = _rigidbodyToFollow.Get()) {
        p = body->worldCenterOfMass();
        // Depth is zeroed first, so the z distance comes from the offsets and not from the body.
        p.z = 0.0f;
        p += _followTargetOffset;
    } else if (Transform* target = _followTarget.Get()) {
        p = target->position();
        p.z = 0.0f;
        Vector3 offset = _followTargetOffset;
        // Wider screens look further along x: at an aspect of 2.3333 the shift is (2.3333 -
        // 1.7778) * 2, about 1.11 units. A narrower screen shifts the other way. The body branch
        // has no such correction.
        offset.x += (aspect - _baselineAspectRatio) * 2.0f;
        p += offset;
    } else {
        p = transform()->position();
    }
    Team* team = _team.Get();
    Pallbearer* first = FirstPallbearer(team);
    Pallbearer* partner = first ? first->OtherPallbearer() : nullptr;
    // A boat comes with the water levels; until then no pallbearer stands in one.
    const bool centring = first && (first->IsSwolebearer() || (partner && partner->IsSwolebearer()));
    // The lead grows with the pallbearers' speed and is left out in a mini game or without a
    // movement state.
    if (!_isPlayingMiniGame && first)
        if (MovementState* state = first->CurrentMovementState())
            p.x += first->GetNormalizedSpeedIncludingBoost() * state->AdditionalCameraFollowXOffsetBasedOnSpeed;
    // Clamped so that a long frame reaches the goal at most and never overshoots. With speed 1 and
    // a frame of 0.1 seconds, a tenth of the remaining gap is closed.
    const float k = std::clamp(_centerCameraOffsetSpeed * Time::deltaTime(), 0.0f, 1.0f);
    const Vector3 goal = centring ? _centerCameraOffset : Vector3::zero;
    _currentCenterCameraOffset += (goal - _currentCenterCameraOffset) * k;
    p.x += _currentCenterCameraOffset.x;
    // An override replaces the height outright, including the eased y offset; x and z keep theirs.
    p.y = _overrideFollowHeight ? _followHeightOverride : p.y + _currentCenterCameraOffset.y;
    p.z += _currentCenterCameraOffset.z;
    return p;
}

}  // namespace qm
