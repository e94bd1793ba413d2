/*
 * Runs a team's coffin from its creation until its bottom breaks. Awake and Start record the
 * starting pose and hold the body kinematic until OnGameStarted frees it. Damage, sprite shake and
 * friction changes set values that Update counts down, while FixedUpdate moves the body only
 * during a reset. The corpse is replaceable: ReturnCorpseToCoffin destroys it and spawns another,
 * carrying over the falls remaining. Steps that involve the rival team run in team mode only.
 */
#include "game/play/coffin/Coffin.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/mobile/MobileSpawn.h"
#include "game/play/camera/CameraController.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/Team.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(Coffin) {
    t.Name("Coffin").Namespace("")
        .PrivateField<&Coffin::_corpsePrefab>("_corpsePrefab", SerializeField{})
        .PrivateField<&Coffin::_corpseSpawnPoint>("_corpseSpawnPoint", SerializeField{})
        .PrivateField<&Coffin::_pallbearerSpawnPoints>("_pallbearerSpawnPoints", SerializeField{})
        .PrivateField<&Coffin::_leftPallbearerGrabPoint>("_leftPallbearerGrabPoint", SerializeField{})
        .PrivateField<&Coffin::_rightPallbearerGrabPoint>("_rightPallbearerGrabPoint", SerializeField{})
        .PrivateField<&Coffin::_swolebearerLeftGrabPoint>("_swolebearerLeftGrabPoint", SerializeField{})
        .PrivateField<&Coffin::_swolebearerRightGrabPoint>("_swolebearerRightGrabPoint", SerializeField{})
        .PrivateField<&Coffin::_spriteTransform>("_spriteTransform", SerializeField{})
        .PrivateField<&Coffin::_spriteRenderer>("_spriteRenderer", SerializeField{})
        .PrivateField<&Coffin::_brokenSprite>("_brokenSprite", SerializeField{})
        .PrivateField<&Coffin::_bottomColliders>("_bottomColliders", SerializeField{})
        .PrivateField<&Coffin::_smashParticles>("_smashParticles", SerializeField{})
        .PrivateField<&Coffin::_breakSound>("_breakSound", SerializeField{})
        .PrivateField<&Coffin::_ravenPerchPositions>("_ravenPerchPositions", SerializeField{})
        .PrivateField<&Coffin::_highFrictionMaterial>("_highFrictionMaterial", SerializeField{});
}

// ---- coffin -------------------------------------------------------------------------

void Coffin::Awake() {
    _colliders.clear();
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) _colliders.emplace_back(c);
    _rigidbody = GetComponent<Rigidbody>();
    // The first bottom collider's material stands for all of them: UseDefaultBottomMaterial later
    // puts it on every bottom collider.
    if (!_bottomColliders.empty() && _bottomColliders.front())
        _defaultPhysicsMaterial = _bottomColliders.front()->sharedMaterial();
    if (Transform* sprite = _spriteTransform.Get()) _defaultSpriteTransformLocalPosition = sprite->localPosition();
    const Vector3 p = transform()->position();
    // Height is kept relative to the ground so that a reset works on any slope. A coffin made at y
    // 3 over ground at 1.8 stores 1.2.
    _startingHeightFromGround = p.y - LevelManager::GetGroundHeight(p, 0.0f);
    // A separate copy, so changes made through AvailableRavenPerchPositions leave the serialized
    // list as it was.
    _availableRavenPerchPositions = _ravenPerchPositions;
}

void Coffin::Start() {
    _startingPosition = transform()->position();
    // Physics must not move the coffin before the game starts; OnGameStarted turns this off.
    if (Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(true);
    _health = MAX_HEALTH;
}

void Coffin::OnDestroy() {
    if (Corpse* corpse = _corpse.Get()) Destroy(corpse->gameObject());
}

// Makes a corpse from the prefab and links it to this coffin. It does not remove an earlier
// corpse, so a caller replacing one must destroy it first, as ReturnCorpseToCoffin does. Gives
// null when there is no prefab or the instantiation fails.
Corpse* Coffin::SpawnCorpse() {
    Debug::Log("Coffin spawning corpse...");
    Transform* at = _corpseSpawnPoint ? _corpseSpawnPoint.Get() : transform();
    Corpse* corpse = _corpsePrefab ? MobileSpawn::Instantiate(_corpsePrefab.Get(), at->position(), at->rotation()) : nullptr;
    if (!corpse) {
        Debug::LogError("Coffin has no corpse template");
        return nullptr;
    }
    _corpse = corpse;
    // The corpse takes its team from the coffin here, so this must come before the GetTeam call
    // below. The _corpse field must also be set by now, because UpdateTeamVisibility reads it to
    // hide the corpse's renderers.
    corpse->SetCoffin(this);
    UpdateTeamVisibility();
    GameManager* game = GameManager::Instance();
    Team* team = corpse->GetTeam();
    Team* rival = team && game && game->IsTeamMode() ? team->GetOtherTeam() : nullptr;
    // Both pairings are set: the new corpse against the rival coffin, and the rival's corpse
    // against this coffin. Either may not exist yet, in which case the rival's own SpawnCorpse
    // makes the pairing when it runs later.
    if (rival) {
        if (Coffin* rivalCoffin = rival->GetCoffin()) corpse->IgnoreCollisionsWithOtherCoffin(rivalCoffin);
        if (Corpse* rivalCorpse = rival->GetCorpse()) rivalCorpse->IgnoreCollisionsWithOtherCoffin(this);
    }
    return corpse;
}

void Coffin::SetCorpse(Corpse* corpse) { _corpse = corpse; }

void Coffin::SetTeam(Team* team) { _team = team; }

// Hides this coffin and its corpse from the rival team's camera. Renderers are gathered afresh on
// each call, so it has to run again after a new corpse is spawned.
void Coffin::UpdateTeamVisibility() {
    Team* team = _team.Get();
    GameManager* game = GameManager::Instance();
    Team* rival = team && game && game->IsTeamMode() ? team->GetOtherTeam() : nullptr;
    CameraController* camera = rival ? rival->GetCameraController() : nullptr;
    if (!camera) return;
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) camera->HideRenderer(r);
    if (Corpse* corpse = _corpse.Get())
        for (Renderer* r : corpse->gameObject()->GetComponentsInChildren<Renderer>(true)) camera->HideRenderer(r);
}

// Removing the first point shifts the others down, so after one call PallbearerSpawnPoint(0) gives
// what used to be point 1.
Transform* Coffin::GetNextPallbearerSpawnPoint() {
    if (_pallbearerSpawnPoints.empty()) return nullptr;
    Transform* first = _pallbearerSpawnPoints.front().Get();
    _pallbearerSpawnPoints.erase(_pallbearerSpawnPoints.begin());
    return first;
}

Transform* Coffin::PallbearerSpawnPoint(int side) const {
    if (side < 0 || static_cast<size_t>(side) >= _pallbearerSpawnPoints.size()) return nullptr;
    return _pallbearerSpawnPoints[static_cast<size_t>(side)].Get();
}

void Coffin::OnGameStarted() {
    GameManager* game = GameManager::Instance();
    if (Corpse* corpse = _corpse.Get(); corpse && game && game->DifficultyMode() == DifficultyMode::Easy)
        corpse->SetNumFallsRemaining(3);
    if (Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(false);
    Team* team = _team.Get();
    if (!team) return;
    const auto& pallbearers = team->Pallbearers();
    // Index 0 pairs the left grab point with the first pallbearer, index 1 the right one with the
    // second. Each grab point is moved to where the hand already is, so the hold starts without a
    // gap. A missing point, pallbearer or hand leaves that side unchanged.
    Transform* grabPoints[2] = {_leftPallbearerGrabPoint.Get(), _rightPallbearerGrabPoint.Get()};
    for (size_t i = 0; i < 2 && i < pallbearers.size(); ++i)
        if (grabPoints[i] && pallbearers[i]) if (Rigidbody* hand = pallbearers[i]->Hand()) grabPoints[i]->SetPosition(hand->position());
}

void Coffin::Update() {
    LevelManager* level = LevelManager::Instance();
    // Until the game starts none of the timers below run, so a friction change made earlier lasts
    // until after the start.
    if (!level || !level->HasGameStarted()) return;
    if (_spriteTransformShakeTime > 0.0f) {
        Transform* sprite = _spriteTransform.Get();
        _spriteTransformShakeTime -= Time::deltaTime();
        if (sprite) {
            // Each offset is taken from the stored rest position, not the current one, so the
            // shake cannot drift. The frame in which the timer runs out puts the sprite back
            // exactly at rest.
            if (_spriteTransformShakeTime > 0.0f)
                sprite->SetLocalPosition(_defaultSpriteTransformLocalPosition + Random::onUnitSphere() * SHAKE_DISTANCE);
            else
                sprite->SetLocalPosition(_defaultSpriteTransformLocalPosition);
        }
    }
    // Healing is all at once, not gradual: at 40 health, HEAL_DELAY seconds without further damage
    // bring it straight back to 100. A broken coffin never heals.
    if (!_isBroken && _healDelay > 0.0f) {
        _healDelay -= Time::deltaTime();
        if (_healDelay <= 0.0f) _health = MAX_HEALTH;
    }
    if (!_isBroken) AutoReturn();
    if (_changePhysicsMaterialTimer > 0.0f) {
        _changePhysicsMaterialTimer -= Time::deltaTime();
        if (_changePhysicsMaterialTimer <= 0.0f) UseDefaultBottomMaterial();
    }
    Corpse* corpse = _corpse.Get();
    Rigidbody* hips = corpse ? corpse->Hips() : nullptr;
    // Shown at most once per coffin, and only while the corpse can still be picked up and its hips
    // lie within 0.5 of the coffin in x.
    if (!_hasShownPickingUpCorpseTutorialPrompt && hips && corpse->IsOnGround() && corpse->NumFallsRemaining() > 0 &&
        std::fabs(hips->position().x - transform()->position().x) <= PICK_UP_PROMPT_HORIZONTAL) {
        _hasShownPickingUpCorpseTutorialPrompt = true;
        if (Team* team = _team.Get()) team->ShowTutorialPrompt(TutorialPromptType::PickingUpCorpse);
    }
}

void Coffin::AutoReturn() {
    Corpse* corpse = _corpse.Get();
    if (!corpse || !corpse->IsOnGround() || corpse->IsBeingEjected() || corpse->NumFallsRemaining() <= 0) return;
    Rigidbody* hips = corpse->Hips();
    Transform* chest = corpse->ChestTransform();
    if (!hips || !chest) return;
    const Vector3 here = _rigidbody ? _rigidbody->position() : transform()->position();
    const Vector3 chestAt = chest->position();
    if (hips->velocity().magnitude() <= AUTO_RETURN_MAX_HIPS_SPEED && hips->position().y < here.y - AUTO_RETURN_HIPS_BELOW &&
        std::fabs(chestAt.x - here.x) <= AUTO_RETURN_HORIZONTAL && std::fabs(chestAt.y - here.y) <= AUTO_RETURN_VERTICAL)
        ReturnCorpseToCoffin();
}

void Coffin::FixedUpdate() {
    Rigidbody* body = _rigidbody.Get();
    if (!_isResettingPosition || !body) return;
    const float step = Time::fixedDeltaTime();
    body->MovePosition(Vector3::MoveTowards(body->position(), _resetPositionTarget, RESET_POSITION_SPEED * step));
    const Quaternion from = body->rotation();
    // The absolute value matters because a quaternion and its negative are the same rotation.
    // Snapping when nearly aligned also avoids working with a vanishing angle below.
    if (std::fabs(Quaternion::Dot(from, _resetRotationTarget)) > 0.999999f) {
        body->MoveRotation(_resetRotationTarget);
        return;
    }
    const float remaining = Quaternion::Angle(from, _resetRotationTarget);
    // Turns the constant speed into a Slerp fraction. With a step of 0.02 and 6 left to turn, 30 *
    // 0.02 / 6 = 0.1 of the way; when less than one step is left, the fraction is capped at 1 so
    // it never overshoots.
    const float fraction = remaining > 0.0f ? std::min(1.0f, RESET_ROTATION_SPEED * step / remaining) : 1.0f;
    body->MoveRotation(Quaternion::Slerp(from, _resetRotationTarget, fraction));
}

void Coffin::SetIsResettingPosition(bool isResetting) {
    _isResettingPosition = isResetting;
    if (Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(isResetting);
    const Vector3 p = transform()->position();
    _resetPositionTarget = Vector3(p.x, LevelManager::GetGroundHeight(p, 0.0f) + _startingHeightFromGround, p.z);
    _resetRotationTarget = Quaternion::Euler(0, 0, LevelManager::GetGroundAngle(p, 0.0f));
}

void Coffin::ReturnCorpseToCoffin() {
    Corpse* old = _corpse.Get();
    // The count has to be read before the old corpse is destroyed, since the new one comes from
    // the prefab with the prefab's own count.
    const int falls = old ? old->NumFallsRemaining() : 0;
    if (old) {
        _corpse = nullptr;
        Destroy(old->gameObject());
    }
    Corpse* fresh = SpawnCorpse();
    if (!fresh) return;
    fresh->SetNumFallsRemaining(falls);
    // High friction and the hips joint both last one second, holding the new corpse in place while
    // it settles.
    ChangeToHighFrictionPhysicsMaterial(1.0f);
    fresh->AttachHipsToCoffin(1000.0f, 1000.0f, 1.0f);
    Team* team = _team.Get();
    if (!team) return;
    team->HideTutorialPrompt(TutorialPromptType::WalkingBackwards);
    team->HideTutorialPrompt(TutorialPromptType::PickingUpCorpse);
    // Loops over a copy of the list, so a callback that changes the team's pallbearers cannot
    // invalidate the iteration.
    for (const Ref<Pallbearer>& p : std::vector<Ref<Pallbearer>>(team->Pallbearers()))
        if (p) p->OnCorpseReturnedToCoffin();
}

void Coffin::BreakBottom() {
    if (_isBroken) return;
    // Set before anything else, so a call that leads back here returns at once.
    _isBroken = true;
    if (Corpse* corpse = _corpse.Get()) {
        corpse->SetNumFallsRemaining(0);
        corpse->DetachHipsFromCoffin();
        if (Rigidbody* hips = corpse->Hips()) hips->AddForce(Vector3(0, 0.05f, 0), ForceMode::Force);
        // A corpse already on the ground may make no new contact, so the level is told here, after
        // the falls have been set to 0.
        if (corpse->IsOnGround())
            if (LevelManager* level = LevelManager::Instance()) level->OnCorpseCollidedWithGround(corpse);
    }
    // With these colliders off, nothing at the bottom holds the corpse and it can drop through.
    for (const Ref<Collider>& c : _bottomColliders)
        if (c) c->SetEnabled(false);
    if (SpriteRenderer* renderer = _spriteRenderer.Get(); renderer && _brokenSprite) renderer->SetSprite(_brokenSprite.Get());
    EffectSoundBankExtenstions::Play(_breakSound.Get(), transform()->position());
    if (ParticleSystem* smash = _smashParticles.Get()) smash->Play();
    _spriteTransformShakeTime = SHAKE_DURATION;
    ShakeTeamCamera();
}

void Coffin::ShakeTeamCamera() {
    Team* team = _team.Get();
    if (CameraController* camera = team ? team->GetCameraController() : nullptr) camera->DoSmallCameraShake();
}

// Damage of 60 and then 50 takes health from 100 to 40 to -10, which breaks the bottom. Each
// accepted hit restarts the heal delay, but after a break Update ignores it and health stays at or
// below 0.
void Coffin::TakeDamage(float amount) {
    if (_health <= 0.0f) return;
    _health -= amount;
    if (_health <= 0.0f) BreakBottom();
    _healDelay = HEAL_DELAY;
}

// A new duration replaces what was left of the last one rather than adding to it. Update restores
// the default material when it runs out.
void Coffin::ChangeToHighFrictionPhysicsMaterial(float duration) {
    SetBottomMaterial(_highFrictionMaterial.Get());
    _changePhysicsMaterialTimer = duration;
}

void Coffin::UseDefaultBottomMaterial() { SetBottomMaterial(_defaultPhysicsMaterial.Get()); }

void Coffin::SetBottomMaterial(PhysicMaterial* material) {
    for (const Ref<Collider>& c : _bottomColliders)
        if (c) c->SetSharedMaterial(material);
}

void Coffin::OnTriggerEnter(Collider* other) {
    Corpse* entering = other ? other->GetComponentInParent<Corpse>() : nullptr;
    if (!entering || !entering->IsOnGround()) return;
    Corpse* own = _corpse.Get();
    if (own && own->IsBeingEjected()) return;
    // A corpse back in the coffin is no longer down, so its next ground contact can cost a fall
    // again. The extra friction helps it stay in.
    entering->SetIsOnGround(false);
    ChangeToHighFrictionPhysicsMaterial(2.0f);
}

}  // namespace qm
