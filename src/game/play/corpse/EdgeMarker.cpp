/*
 * Keeps a screen-edge arrow pointing at a target outside the camera's view and shows the
 * walking-backwards prompt through the corpse's team. Request asks the installed Factory for a
 * marker and hands it to Setup, which binds target, icon and corpse. Update then projects the
 * target each frame, and that one screen point drives the arrow's angle, the prompt, the
 * visibility and the clamped position.
 */
#include "game/play/corpse/EdgeMarker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/Team.h"

namespace qm {

QM_REGISTER(EdgeMarker) {
    t.Name("EdgeMarker").Namespace("")
        .PrivateField<&EdgeMarker::_arrowPivot>("_arrowPivot", SerializeField{})
        .PrivateField<&EdgeMarker::_icon>("_icon", SerializeField{})
        .PrivateField<&EdgeMarker::_edgeOffset>("_edgeOffset", SerializeField{});
}

void EdgeMarker::Init() { _hasShownWalkingBackwardsTutorialPrompt = false; }

// Returns null when no Factory is installed or when it makes nothing, so callers must check the
// result.
EdgeMarker* EdgeMarker::Request(Transform* target, Sprite* icon, Vector2Int directionConstraint) {
    EdgeMarker* marker = Factory ? Factory() : nullptr;
    if (marker) marker->Setup(target, icon, directionConstraint);
    return marker;
}

void EdgeMarker::Awake() {
    _rectTransform = GetComponent<RectTransform>();
    _canvasGroup = GetComponent<CanvasGroup>();
    if (CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(0.0f);
}

void EdgeMarker::Setup(Transform* target, Sprite* icon, Vector2Int directionConstraint) {
    _target = target;
    // A null icon leaves the image's present sprite in place.
    if (Image* image = _icon.Get(); image && icon) image->SetSprite(icon);
    _directionConstraint = directionConstraint;
    _corpse = target ? target->gameObject()->GetComponentInParent<Corpse>() : nullptr;
}

// The horizontal tests come first, so a target past a corner, such as (-50, -20), gives 90 and not
// 180.
float EdgeMarker::ArrowAngle(const Vector3& p, float width, float height, float current) {
    if (p.x < 0.0f) return 90.0f;
    if (p.x > width) return -90.0f;
    if (p.y < 0.0f) return 180.0f;
    if (p.y > height) return 0.0f;
    return current;
}

void EdgeMarker::Update() {
    Transform* target = _target.Get();
    if (!target) return;
    if (CanvasGroup* group = _canvasGroup.Get()) {
        const float goal = _isVisible ? 1.0f : 0.0f;
        // Moves a share of the remaining distance: at 0.02 s a frame the share is 0.4, so alpha
        // runs 0, 0.4, 0.64. The cap at 1 stops frames longer than 0.05 s from overshooting.
        group->SetAlpha(group->alpha() + (goal - group->alpha()) * std::min(1.0f, FADE_RATE * Time::deltaTime()));
    }
    Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 p = camera->WorldToScreenPoint(target->position());
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (RectTransform* arrow = _arrowPivot.Get()) {
        Transform* pivot = arrow->transform();
        const float current = pivot->localEulerAngles().z;
        pivot->SetLocalEulerAngles(Vector3(0, 0, ArrowAngle(p, w, h, current)));
    }
    Corpse* corpse = _corpse.Get();
    if (!_hasShownWalkingBackwardsTutorialPrompt && p.x < 0.0f && corpse && corpse->IsOnGround() &&
        corpse->NumFallsRemaining() > 0 && !corpse->IsBeingEjected() && !corpse->IsOnSkiLift()) {
        if (Team* team = corpse->GetTeam()) team->ShowTutorialPrompt(TutorialPromptType::WalkingBackwards);
        _hasShownWalkingBackwardsTutorialPrompt = true;
    }
    LevelManager* level = LevelManager::Instance();
    const bool playing = level && level->HasGameStarted() && !level->HasGameEnded();
    // A constraint component of 1 or -1 mutes the opposite edge: x = 1 hides the marker for
    // targets off the left. Zero mutes neither edge of that axis.
    const bool side = (p.x < 0.0f && _directionConstraint.x != 1) || (p.x > w && _directionConstraint.x != -1) ||
                      (p.y < 0.0f && _directionConstraint.y != 1) || (p.y > h && _directionConstraint.y != -1);
    _isVisible = playing && side;
    const float e = _edgeOffset;
    // With an offset of 40 and a width of 1920, x stays within 40..1880. The inner max keeps the
    // upper bound from falling below the lower one on a tiny screen, which std::clamp does not
    // allow.
    const Vector3 at(std::clamp(p.x, e, std::max(e, w - e)), std::clamp(p.y, e, std::max(e, h - e)), p.z);
    transform()->SetPosition(at);
}

}  // namespace qm
