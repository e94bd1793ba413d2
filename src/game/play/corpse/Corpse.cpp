/*
 * Turns limb contacts into falls, holds the corpse to its coffin or throws it out, and detaches
 * the head when the falls run out. Each CorpseAppendage forwards its collisions to the Corpse
 * above it, which sorts them by layer and reports ground contacts to the LevelManager.
 * AttachHipsToCoffin makes a joint that Update removes when its time is up, and LockCorpseTrigger
 * uses that same joint to hold a passing corpse. FixedUpdate looks for limbs stuck through the
 * coffin, or steps an ejection begun by Eject.
 */
#include "game/play/corpse/Corpse.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/extensions/ColliderExtensions.h"
#include "game/play/camera/CameraController.h"
#include "game/play/coffin/Coffin.h"
#include "game/play/session/GameManager.h"
#include "game/play/session/GraveTrigger.h"
#include "game/play/session/Layer.h"
#include "game/play/session/LevelManager.h"
#include "game/play/teams/Team.h"
#include "game/play/corpse/EdgeMarker.h"
#include "game/play/corpse/FallCounter.h"
#include "game/play/water/WaterVolume.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER(Corpse) {
    t.Name("Corpse").Namespace("")
        .PrivateField<&Corpse::_numFallsRemaining>("_numFallsRemaining", SerializeField{})
        .PrivateField<&Corpse::_groundCollisionMask>("_groundCollisionMask", SerializeField{})
        .PrivateField<&Corpse::_head>("_head", SerializeField{})
        .PrivateField<&Corpse::_hips>("_hips", SerializeField{})
        .PrivateField<&Corpse::_hipsCollider>("_hipsCollider", SerializeField{})
        .PrivateField<&Corpse::_chestTransform>("_chestTransform", SerializeField{})
        .PrivateField<&Corpse::_ravenChestPositionOffset>("_ravenChestPositionOffset", SerializeField{})
        .PrivateField<&Corpse::_chestSpriteRenderer>("_chestSpriteRenderer", SerializeField{})
        .PrivateField<&Corpse::_bloodyChestSprite>("_bloodyChestSprite", SerializeField{})
        .PrivateField<&Corpse::_coffinImpactBank>("_coffinImpactBank", SerializeField{})
        .PrivateField<&Corpse::_groundImpactBank>("_groundImpactBank", SerializeField{})
        .PrivateField<&Corpse::_edgeMarkerIcon>("_edgeMarkerIcon", SerializeField{})
        .PrivateField<&Corpse::_ejectExcludeLayerMask>("_ejectExcludeLayerMask", SerializeField{})
        .PrivateField<&Corpse::_ejectVelocityDecayDuration>("_ejectVelocityDecayDuration", SerializeField{})
        .PrivateField<&Corpse::_ejectVelocityDecayCurve>("_ejectVelocityDecayCurve", SerializeField{})
        .PrivateField<&Corpse::_splashIntoWaterSound>("_splashIntoWaterSound", SerializeField{})
        .PrivateField<&Corpse::_splashOutOfWaterSound>("_splashOutOfWaterSound", SerializeField{});
}
QM_REGISTER(CorpseAppendage) {
    t.Name("CorpseAppendage").Namespace("")
        .PrivateField<&CorpseAppendage::_collisionCountsAsFall>("_collisionCountsAsFall", SerializeField{})
        .PrivateField<&CorpseAppendage::_depenetrationParent>("_depenetrationParent", SerializeField{});
}
QM_REGISTER(CorpseHead) {
    t.Name("CorpseHead").Namespace("")
        .PrivateField<&CorpseHead::_attachedCollider>("_attachedCollider", SerializeField{})
        .PrivateField<&CorpseHead::_detachedCollider>("_detachedCollider", SerializeField{})
        .PrivateField<&CorpseHead::_decapitateSound>("_decapitateSound", SerializeField{});
}
QM_REGISTER(LockCorpseTrigger) {
    t.Name("LockCorpseTrigger").Namespace("")
        .PrivateField<&LockCorpseTrigger::_lockDuration>("_lockDuration", SerializeField{})
        .PrivateField<&LockCorpseTrigger::_xyDrive>("_xyDrive", SerializeField{})
        .PrivateField<&LockCorpseTrigger::_setXMotionLimited>("_setXMotionLimited", SerializeField{})
        .PrivateField<&LockCorpseTrigger::_xMotionLimit>("_xMotionLimit", SerializeField{})
        .PrivateField<&LockCorpseTrigger::_setYMotionLimited>("_setYMotionLimited", SerializeField{})
        .PrivateField<&LockCorpseTrigger::_yMotionLimit>("_yMotionLimit", SerializeField{});
}

namespace {
// The largest finite float, so in practice the drive's force is not capped.
constexpr float UNLIMITED_FORCE = 3.4028235e38f;

// Damping follows the spring at a tenth of its value: a spring of 1000 gets a damper of 100.
JointDrive Drive(float spring) {
    JointDrive d;
    d.positionSpring = spring;
    d.positionDamper = spring * 0.1f;
    d.maximumForce = UNLIMITED_FORCE;
    return d;
}
}  // namespace

void Corpse::Awake() {
    GameObject* root = gameObject();
    // Passing true includes inactive children. These lists are filled once, so a body or collider
    // added to the corpse later is not covered by the methods that loop over them.
    for (Rigidbody* b : root->GetComponentsInChildren<Rigidbody>(true)) _rigidbodies.emplace_back(b);
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) _colliders.emplace_back(c);
    for (CorpseAppendage* a : root->GetComponentsInChildren<CorpseAppendage>(true)) _appendages.emplace_back(a);
    if (Rigidbody* hips = _hips.Get()) _lastHipsPosition = hips->position();
}

void Corpse::Start() {
    GameManager* game = GameManager::Instance();
    // Team mode gets no edge marker, so _edgeMarker stays null there.
    if (Rigidbody* hips = _hips.Get(); hips && !(game && game->IsTeamMode()))
        _edgeMarker = EdgeMarker::Request(hips->transform(), _edgeMarkerIcon.Get(), Vector2Int(0, 0));
}

void Corpse::OnDestroy() {
    // The marker goes with the corpse; otherwise each corpse replaced by ReturnCorpseToCoffin
    // would leave one behind.
    if (EdgeMarker* marker = _edgeMarker.Get()) Destroy(marker->gameObject());
    _edgeMarker = nullptr;
}

EdgeMarker* Corpse::GetEdgeMarker() const { return _edgeMarker.Get(); }

void Corpse::SetCoffin(Coffin* coffin) {
    _coffin = coffin;
    // The team is read once, here. Giving the coffin another team afterwards does not change the
    // corpse's, so the coffin needs its team before it spawns a corpse.
    _team = coffin ? coffin->GetTeam() : nullptr;
}

void Corpse::SetGraveTrigger(GraveTrigger* grave) { _graveTrigger = grave; }

void Corpse::SetCurrentWaterVolume(WaterVolume* water) { _currentWaterVolume = water; }

void Corpse::IgnoreCollisionsWithOtherCoffin(Coffin* other) {
    if (!other) return;
    ColliderExtensions::ColliderList own, theirs;
    for (const Ref<Collider>& c : _colliders)
        if (c) own.push_back(c.Get());
    // Asks for the other coffin's colliders directly instead of using its Colliders list, so it
    // does not depend on that coffin's Awake having run.
    for (Collider* c : other->gameObject()->GetComponentsInChildren<Collider>(true)) theirs.push_back(c);
    ColliderExtensions::IgnoreCollisions(own, theirs);
}

// Sorts a limb's contact by layer, and the order of the tests matters. Coffin contacts only make a
// sound. The ocean floor puts the corpse on the ground without costing a fall and without
// consulting the ground mask. Any other layer must be in the mask; it makes a sound, and costs a
// fall only if the limb is marked to count.
void Corpse::HandleAppendageCollision(CorpseAppendage* appendage, const Collision& collision) {
    // Contacts made while the level is still settling are dropped entirely, sound included.
    if (Time::timeSinceLevelLoad() <= CONTACT_GRACE_TIME) return;
    Collider* other = collision.collider.Get();
    GameObject* object = other ? other->gameObject() : collision.gameObject.Get();
    if (!object) return;
    const int layer = object->layer();
    const float speed = collision.relativeVelocity.magnitude();
    if (layer == Layer::Coffin) {
        ImpactSoundBankExtenstions::Play(_coffinImpactBank.Get(), appendage->transform()->position(), speed);
        return;
    }
    if (layer == Layer::OceanFloor) {
        RegisterGroundCollision(false, layer);
        return;
    }
    // The mask has one bit per layer: layer 9 is tested against 1 << 9, which is 512.
    if ((_groundCollisionMask.value & (1 << layer)) == 0) return;
    ImpactSoundBankExtenstions::Play(_groundImpactBank.Get(), appendage->transform()->position(), speed);
    if (appendage->CollisionCountsAsFall()) RegisterGroundCollision(true, layer);
}

// Charges at most one fall per landing, however many limbs touch. With 3 falls left, the first
// counting contact leaves 2 and sets _isOnGround; later contacts only report. The exception is the
// first touch of a water hazard while already down, which may cost one more and leave 1.
// SetIsOnGround(false) clears both flags for the next landing.
void Corpse::RegisterGroundCollision(bool countsAsFall, int layer) {
    if (_isOnGround) {
        if (layer != Layer::WaterCollisionHazard || _hasHitWaterCollisionHazard) {
            ReportToLevel();
            return;
        }
        _hasHitWaterCollisionHazard = true;
    } else {
        _isOnGround = true;
        // A landing directly on the hazard uses up its extra charge, so the next hazard contact
        // only reports.
        if (layer == Layer::WaterCollisionHazard) _hasHitWaterCollisionHazard = true;
    }
    if (!_isImmuneToGroundDamage && countsAsFall) {
        --_numFallsRemaining;
        GameManager* game = GameManager::Instance();
        if (game && game->DifficultyMode() == DifficultyMode::Easy) FallCounter::ShowFor(this);
        // The shake also plays for the fall that brings the count to 0, but not when it drops
        // below, for instance from 0 to -1.
        if (_numFallsRemaining >= 0) ShakeTeamCamera();
        if (_numFallsRemaining >= 1) {
            ReportToLevel();
            return;
        }
        // Reached only with no falls left. The camera leaves its usual target to follow the
        // detached head.
        if (Rigidbody* head = _head.Get()) {
            if (CorpseHead* h = head->GetComponent<CorpseHead>()) h->DetachHead();
            Team* team = _team.Get();
            if (CameraController* camera = team ? team->GetCameraController() : nullptr) {
                camera->SetFollowTarget(head->transform(), Vector3::zero);
                camera->SetFollowSpeed(HEAD_FOLLOW_SPEED);
            }
        }
    }
    // Also reached by contacts that cost nothing, so the level hears of the ocean floor and of an
    // immune corpse too.
    ReportToLevel();
}

void Corpse::ReportToLevel() {
    if (LevelManager* level = LevelManager::Instance()) level->OnCorpseCollidedWithGround(this);
}

void Corpse::ShakeTeamCamera() const {
    Team* team = _team.Get();
    if (CameraController* camera = team ? team->GetCameraController() : nullptr)
        camera->ShakeCamera(SMALL_SHAKE_STRENGTH, SMALL_SHAKE_FREQUENCY, SMALL_SHAKE_DURATION);
}

void Corpse::SetIsOnGround(bool value) {
    _isOnGround = value;
    if (value) return;
    _hasHitWaterCollisionHazard = false;
    if (Team* team = _team.Get()) team->HideTutorialPrompt(TutorialPromptType::PickingUpCorpse);
}

// Ties the hips to the coffin with sprung x and y drives. While a joint exists the call does
// nothing, so it neither changes the springs nor extends the time. A duration of 0 sets no timer,
// and the joint stays until DetachHipsFromCoffin is called.
void Corpse::AttachHipsToCoffin(float xSpring, float ySpring, float duration) {
    if (_hipToCoffinJoint) return;
    Rigidbody* hips = _hips.Get();
    Coffin* coffin = _coffin.Get();
    if (!hips || !coffin) return;
    auto* joint = hips->gameObject()->AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(coffin->GetRigidbody());
    joint->SetXDrive(Drive(xSpring));
    joint->SetYDrive(Drive(ySpring));
    _hipToCoffinJoint = joint;
    _hipDetachTimer = duration;
}

void Corpse::DetachHipsFromCoffin() {
    if (ConfigurableJoint* joint = _hipToCoffinJoint.Get()) Destroy(joint);
    // Cleared at once, so that AttachHipsToCoffin can make a new joint straight away.
    _hipToCoffinJoint = nullptr;
}

void Corpse::Update() {
    if (_hipDetachTimer > 0.0f) {
        _hipDetachTimer -= Time::deltaTime();
        if (_hipDetachTimer <= 0.0f) DetachHipsFromCoffin();
    }
    if (Rigidbody* hips = _hips.Get()) _lastHipsPosition = hips->position();
}

void Corpse::FixedUpdate() {
    // An ejected corpse passes out through the coffin on purpose, so the stuck-limb check is off
    // until the ejection ends.
    if (_numFallsRemaining > 0 && !_isBeingEjected && !_isOnSkiLift) Depenetrate();
    if (_isBeingEjected) StepEjection();
}

// Tests one limb per physics step, in turn, to keep the cost at one linecast: with 10 limbs, each
// is tested every tenth step. If the coffin lies between a limb and its parent body, the limb has
// gone through the coffin's wall, and the corpse is replaced by a fresh one inside.
void Corpse::Depenetrate() {
    if (_appendages.empty()) return;
    if (_depenetrationAppendageIndex >= static_cast<int>(_appendages.size())) _depenetrationAppendageIndex = 0;
    CorpseAppendage* limb = _appendages[static_cast<size_t>(_depenetrationAppendageIndex)].Get();
    ++_depenetrationAppendageIndex;
    Rigidbody* parent = limb ? limb->DepenetrationParent() : nullptr;
    Team* team = _team.Get();
    if (!parent || !team) return;
    const Vector3 to = parent->position();
    const Vector3 at = limb->transform()->position();
    // Moves the start 0.001 from the limb towards its parent, so the cast does not begin exactly
    // at the limb's own position.
    const Vector3 from = at - (at - to).normalized() * 0.001f;
    RaycastHit hit;
    if (!Physics::Linecast(from, to, hit, 1 << Layer::Coffin, QueryTriggerInteraction::Ignore)) return;
    Coffin* hitCoffin = hit.collider ? hit.collider->GetComponentInParent<Coffin>() : nullptr;
    Team* hitTeam = hitCoffin ? hitCoffin->GetTeam() : nullptr;
    // Only the own team's coffin counts; lying across a rival's must not trigger a return.
    if (!hitTeam || hitTeam->TeamIndex() != team->TeamIndex()) return;
    Debug::Log("Depenetrate!!! " + limb->gameObject()->name());
    _depenetrationAppendageIndex = 0;
    // This destroys the corpse the coffin holds and spawns its replacement, with the falls
    // remaining carried over.
    hitCoffin->ReturnCorpseToCoffin();
}

// Drives an ejection in two phases. The corpse is first pushed up at full force until the hips
// reach the set height above the coffin; with the coffin at y 2 and a height of 3, that is y 5.
// After that the force fades along the decay curve, and the ejection ends when the hips stop
// rising.
void Corpse::StepEjection() {
    Rigidbody* hips = _hips.Get();
    Coffin* coffin = _coffin.Get();
    if (!hips) return;
    float f = _ejectForce;
    if (!_hasReachedEjectApex) {
        const float coffinHeight = coffin ? coffin->transform()->position().y : 0.0f;
        if (hips->position().y >= coffinHeight + _ejectHeightAboveCoffin) {
            _hasReachedEjectApex = true;
            _ejectVelocityDecayTimer = 0.0f;
            _ejectSpin = 0.0f;
            // Once clear of the coffin the corpse may hit the excluded layers again, which it must
            // do to land.
            ClearExcludedLayers();
        }
    } else {
        _ejectVelocityDecayTimer += Time::fixedDeltaTime();
        // A duration of zero or less goes straight to the end of the curve instead of dividing by
        // zero.
        const float t = _ejectVelocityDecayDuration > 0.0f ? _ejectVelocityDecayTimer / _ejectVelocityDecayDuration : 1.0f;
        f = _ejectForce * _ejectVelocityDecayCurve.Evaluate(t);
        // Adds to a small force as it fades: 1 becomes 1 + 1 = 2, and 0.25 becomes 0.25 + 0.03125.
        // The max keeps a negative curve value out of pow, which would give NaN for a fractional
        // exponent.
        if (f <= 2.0f) f += std::pow(std::max(f, 0.0f), 2.5f);
        if (hips->velocity().y <= 0.0f) {
            // Ending here also lets Depenetrate and the coffin's AutoReturn act on the corpse
            // again.
            _isBeingEjected = false;
            return;
        }
        ClampVelocityOfWholeCorpse(f);
    }
    // The value f serves twice: as an acceleration, the same for light and heavy limbs, and below
    // as the upper limit on the hips' rising speed.
    AddForceToWholeCorpse(Vector3(0, f, 0), ForceMode::Acceleration);
    const Vector3 v = hips->velocity();
    // Zeroing x keeps the throw straight up, whatever sideways speed the hips pick up from the
    // limbs. A falling speed is left as it is, since only the upper side is limited.
    hips->SetVelocity(Vector3(0, std::min(v.y, f), v.z));
    hips->SetAngularVelocity(Vector3(0, 0, _ejectSpin));
}

// Only sets up the throw; StepEjection applies force and spin from the next physics step. Old
// velocities are cleared so that earlier motion does not alter the height, and the excluded layers
// stay off until the apex so nothing on them blocks the way out.
void Corpse::Eject(float velocity, float spin, float heightAboveCoffin) {
    _hasReachedEjectApex = false;
    _isBeingEjected = true;
    _ejectForce = velocity;
    _ejectSpin = spin;
    _ejectHeightAboveCoffin = heightAboveCoffin;
    ResetWholeCorpseVelocities();
    ExcludeLayers(_ejectExcludeLayerMask);
    if (Team* team = _team.Get()) {
        team->HideTutorialPrompt(TutorialPromptType::WalkingBackwards);
        team->HideTutorialPrompt(TutorialPromptType::PickingUpCorpse);
    }
}

void Corpse::OnHeadDetached() {
    if (SpriteRenderer* chest = _chestSpriteRenderer.Get(); chest && _bloodyChestSprite) chest->SetSprite(_bloodyChestSprite.Get());
}

void Corpse::SetVelocityOfWholeCorpse(const Vector3& velocity) {
    for (const Ref<Rigidbody>& b : _rigidbodies)
        if (b) b->SetVelocity(velocity);
}

void Corpse::ResetWholeCorpseVelocities() {
    for (const Ref<Rigidbody>& b : _rigidbodies)
        if (b) {
            b->SetVelocity(Vector3::zero);
            b->SetAngularVelocity(Vector3::zero);
        }
}

void Corpse::ClampVelocityOfWholeCorpse(float magnitude) {
    for (const Ref<Rigidbody>& b : _rigidbodies) {
        if (!b) continue;
        const Vector3 v = b->velocity();
        // Scales down only the bodies that are too fast and keeps their direction: a velocity of
        // (3, 4, 0) with a limit of 2 becomes (1.2, 1.6, 0).
        if (v.magnitude() > magnitude) b->SetVelocity(v.normalized() * magnitude);
    }
}

void Corpse::AddForceToWholeCorpse(const Vector3& force, ForceMode mode) {
    for (const Ref<Rigidbody>& b : _rigidbodies)
        if (b) b->AddForce(force, mode);
}

void Corpse::ExcludeLayers(LayerMask mask) {
    for (const Ref<Rigidbody>& b : _rigidbodies)
        if (b) b->SetExcludeLayers(mask);
}

void Corpse::ClearExcludedLayers() { ExcludeLayers(LayerMask(0)); }

Vector3 Corpse::GetRavenChestPosition() const {
    Transform* chest = _chestTransform.Get();
    // The offset is in the chest's local space, so the point turns and moves with the chest.
    return chest ? chest->TransformPoint(_ravenChestPositionOffset) : transform()->position();
}

// Keeps the corpse object alive but unseen. The zero duration means a joint made here never times
// out, so the corpse travels with the coffin; as triggers, its colliders no longer push anything
// but can still set off overlaps.
void Corpse::HideAndDisable() {
    AttachHipsToCoffin(1000.0f, 1000.0f, 0.0f);
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) r->SetEnabled(false);
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(true);
}

// ---- limbs and head ---------------------------------------------------------------

void CorpseAppendage::Awake() { _corpse = gameObject()->GetComponentInParent<Corpse>(); }

void CorpseAppendage::OnCollisionEnter(const Collision& collision) {
    if (Corpse* corpse = _corpse.Get()) corpse->HandleAppendageCollision(this, collision);
}

void CorpseHead::Awake() { _corpse = gameObject()->GetComponentInParent<Corpse>(); }

// Exactly one of the two colliders is meant to be active: this one while the head is on, the other
// after DetachHead swaps them.
void CorpseHead::Start() {
    if (Collider* c = _attachedCollider.Get()) c->SetEnabled(true);
    if (Collider* c = _detachedCollider.Get()) c->SetEnabled(false);
}

void CorpseHead::DetachHead() {
    // Further falls below zero call this again, so the flag keeps the sound and the swap to a
    // single time.
    if (_hasDetached) return;
    _hasDetached = true;
    // Without the neck joint the head moves freely as its own body.
    if (ConfigurableJoint* neck = GetComponent<ConfigurableJoint>()) Destroy(neck);
    if (Collider* c = _attachedCollider.Get()) c->SetEnabled(false);
    if (Collider* c = _detachedCollider.Get()) c->SetEnabled(true);
    if (Corpse* corpse = _corpse.Get()) corpse->OnHeadDetached();
    EffectSoundBankExtenstions::Play(_decapitateSound.Get(), transform()->position());
    std::vector<SpriteRenderer*> renderers = gameObject()->GetComponentsInChildren<SpriteRenderer>(true);
    // Only the first renderer found is moved to the detached sorting layer and order.
    if (!renderers.empty()) {
        renderers.front()->SetSortingLayerID(DETACHED_SORTING_LAYER);
        renderers.front()->SetSortingOrder(DETACHED_SORTING_ORDER);
    }
}

void LockCorpseTrigger::OnTriggerEnter(Collider* other) {
    Corpse* corpse = other ? other->GetComponentInParent<Corpse>() : nullptr;
    if (!corpse) return;
    // Several limbs of one corpse can enter, and each would come through here; the list lets a
    // corpse be locked only once by this trigger. A corpse respawned by the coffin is a new object
    // and can be locked again.
    for (const Ref<Corpse>& c : _affectedCorpses)
        if (c.Get() == corpse) return;
    _affectedCorpses.emplace_back(corpse);
    corpse->AttachHipsToCoffin(_xyDrive.x, _xyDrive.y, _lockDuration);
    // This may be a joint that was already there, with its own springs and time, since
    // AttachHipsToCoffin leaves an existing one alone; the limits below then apply to that joint.
    // It is null when the corpse has no hips or coffin.
    ConfigurableJoint* pin = corpse->HipsToCoffinJoint();
    if (!pin) return;
    if (_setXMotionLimited) {
        pin->SetXMotion(ConfigurableJointMotion::Limited);
        // Reads the whole limit, changes one field and writes it back, so the other settings in it
        // are kept.
        SoftJointLimit limit = pin->linearLimit();
        limit.limit = _xMotionLimit;
        pin->SetLinearLimit(limit);
    }
    if (_setYMotionLimited) {
        pin->SetYMotion(ConfigurableJointMotion::Limited);
        SoftJointLimit limit = pin->linearLimit();
        limit.limit = _yMotionLimit;
        pin->SetLinearLimit(limit);
    }
}

}  // namespace qm
