#pragma once
// The ragdoll carried in a coffin, and the fall rule: a limb's contact with
// the ground, once the corpse has been lifted off the ground since its last
// counted contact, uses up one fall; with none left the head comes off. Every
// registered ground contact is reported to LevelManager::OnCorpseCollidedWithGround.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/RigidbodyValues.h"

namespace qm {

class Collider;
class Collision;
class Coffin;
class ConfigurableJoint;
class CorpseAppendage;
class EdgeMarker;
class EffectSoundBank;
class GraveTrigger;
class ImpactSoundBank;
class Rigidbody;
class Sprite;
class SpriteRenderer;
class Team;
class Transform;
class WaterVolume;

class Corpse : public ScriptBehaviour {
    QM_OBJECT(Corpse, ScriptBehaviour)
public:
    // Contacts in the scene's first second are ignored.
    static constexpr float CONTACT_GRACE_TIME = 1.0f;
    static constexpr float SMALL_SHAKE_STRENGTH = 0.075f;
    static constexpr float SMALL_SHAKE_FREQUENCY = 10.0f;
    static constexpr float SMALL_SHAKE_DURATION = 0.25f;
    static constexpr float HEAD_FOLLOW_SPEED = 0.75f;

    void HandleAppendageCollision(CorpseAppendage* appendage, const Collision& collision);
    void RegisterGroundCollision(bool countsAsFall, int layer);
    // Stores the coffin and takes its team.
    virtual void SetCoffin(Coffin* coffin);
    virtual void IgnoreCollisionsWithOtherCoffin(Coffin* other);
    // Pins the hips to the coffin unless a pin exists; duration 0 or less: until removed.
    virtual void AttachHipsToCoffin(float xSpring, float ySpring, float duration);
    void DetachHipsFromCoffin();
    // false also clears the water-hazard mark and hides the PickingUpCorpse prompt.
    void SetIsOnGround(bool value);
    void Eject(float velocity, float spin, float heightAboveCoffin);
    void OnHeadDetached();
    void SetVelocityOfWholeCorpse(const Vector3& velocity);
    void ResetWholeCorpseVelocities();
    void ClampVelocityOfWholeCorpse(float magnitude);
    void AddForceToWholeCorpse(const Vector3& force, ForceMode mode);
    void ExcludeLayers(LayerMask mask);
    void ClearExcludedLayers();
    Vector3 GetRavenChestPosition() const;
    void HideAndDisable();

    virtual int NumFallsRemaining() const { return _numFallsRemaining; }
    void SetNumFallsRemaining(int value) { _numFallsRemaining = value; }
    Rigidbody* Head() const { return _head.Get(); }
    virtual Rigidbody* Hips() const { return _hips.Get(); }
    Collider* HipsCollider() const { return _hipsCollider.Get(); }
    virtual Transform* ChestTransform() const { return _chestTransform.Get(); }
    const std::vector<Ref<Collider>>& Colliders() const { return _colliders; }
    const std::vector<Ref<Rigidbody>>& Rigidbodies() const { return _rigidbodies; }
    virtual Team* GetTeam() const { return _team.Get(); }
    Coffin* GetCoffin() const { return _coffin.Get(); }
    bool IsImmuneToGroundDamage() const { return _isImmuneToGroundDamage; }
    virtual void SetIsImmuneToGroundDamage(bool value) { _isImmuneToGroundDamage = value; }
    // Set when the corpse entered a grave; never cleared.
    virtual GraveTrigger* GetGraveTrigger() const { return _graveTrigger.Get(); }
    virtual void SetGraveTrigger(GraveTrigger* grave);
    bool IsInGrave() const { return GetGraveTrigger() != nullptr; }
    ConfigurableJoint* HipsToCoffinJoint() const { return _hipToCoffinJoint.Get(); }
    virtual bool IsOnGround() const { return _isOnGround; }
    bool IsBeingEjected() const { return _isBeingEjected; }
    void SetCurrentWaterVolume(WaterVolume* water);
    bool IsOnSkiLift() const { return _isOnSkiLift; }
    EdgeMarker* GetEdgeMarker() const;
    void SetIsOnSkiLift(bool value) { _isOnSkiLift = value; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void ShakeTeamCamera() const;
    void ReportToLevel();
    void Depenetrate();
    void StepEjection();

    int _numFallsRemaining = 1;
    LayerMask _groundCollisionMask;
    Ref<Rigidbody> _head;
    Ref<Rigidbody> _hips;
    Ref<Collider> _hipsCollider;
    Ref<Transform> _chestTransform;
    Vector3 _ravenChestPositionOffset;
    Ref<SpriteRenderer> _chestSpriteRenderer;
    Ref<Sprite> _bloodyChestSprite;
    Ref<ImpactSoundBank> _coffinImpactBank;
    Ref<ImpactSoundBank> _groundImpactBank;
    Ref<Sprite> _edgeMarkerIcon;
    LayerMask _ejectExcludeLayerMask;
    float _ejectVelocityDecayDuration = 1.0f;
    AnimationCurve _ejectVelocityDecayCurve;
    Ref<EffectSoundBank> _splashIntoWaterSound;
    Ref<EffectSoundBank> _splashOutOfWaterSound;

    std::vector<Ref<Rigidbody>> _rigidbodies;
    std::vector<Ref<Collider>> _colliders;
    std::vector<Ref<CorpseAppendage>> _appendages;
    Ref<Team> _team;
    Ref<Coffin> _coffin;
    bool _isImmuneToGroundDamage = false;
    Ref<GraveTrigger> _graveTrigger;
    Ref<ConfigurableJoint> _hipToCoffinJoint;
    float _hipDetachTimer = 0.0f;
    bool _isOnGround = false;
    bool _hasHitWaterCollisionHazard = false;
    Vector3 _lastHipsPosition;
    bool _isBeingEjected = false;
    float _ejectForce = 0.0f;
    float _ejectSpin = 0.0f;
    float _ejectHeightAboveCoffin = 0.0f;
    bool _hasReachedEjectApex = false;
    float _ejectVelocityDecayTimer = 0.0f;
    Ref<WaterVolume> _currentWaterVolume;
    bool _isOnSkiLift = false;
    int _depenetrationAppendageIndex = 0;
    Ref<EdgeMarker> _edgeMarker;  // owned: destroyed with the corpse
};

// One limb: forwards every collision to its corpse.
class CorpseAppendage final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(CorpseAppendage, ScriptBehaviour)
public:
    bool CollisionCountsAsFall() const { return _collisionCountsAsFall; }
    // The limb it hangs from; null: not checked for being caught in the coffin.
    Rigidbody* DepenetrationParent() const { return _depenetrationParent.Get(); }
    bool CheckForDepenetration() const { return _depenetrationParent.Get() != nullptr; }
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Awake() override;

private:
    bool _collisionCountsAsFall = true;
    Ref<Rigidbody> _depenetrationParent;
    Ref<Corpse> _corpse;
};

// The head: its neck is its own configurable joint, which DetachHead removes.
class CorpseHead final : public ScriptBehaviour {
    QM_OBJECT(CorpseHead, ScriptBehaviour)
public:
    // The sorting layer a detached head is drawn on, in front of the level.
    static constexpr int32_t DETACHED_SORTING_LAYER = static_cast<int32_t>(0xA4D155A7u);
    static constexpr int DETACHED_SORTING_ORDER = 10;

    // Once.
    void DetachHead();
    bool HasDetached() const { return _hasDetached; }

protected:
    void Awake() override;
    void Start() override;

private:
    Ref<Collider> _attachedCollider;
    Ref<Collider> _detachedCollider;
    Ref<EffectSoundBank> _decapitateSound;
    Ref<Corpse> _corpse;
    bool _hasDetached = false;
};

// A water volume's record of a corpse to throw out.
struct CorpseToEject {
    Ref<qm::Corpse> Corpse;
    float EjectTimer = 0.0f;
};

// Pins each corpse that enters to its coffin, once per trigger.
class LockCorpseTrigger final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(LockCorpseTrigger, ScriptBehaviour)
public:
    void OnTriggerEnter(Collider* other) override;

private:
    float _lockDuration = 0.0f;
    Vector2 _xyDrive;
    bool _setXMotionLimited = false;
    float _xMotionLimit = 0.0f;
    bool _setYMotionLimited = false;
    float _yMotionLimit = 0.0f;
    std::vector<Ref<Corpse>> _affectedCorpses;
};

}  // namespace qm
