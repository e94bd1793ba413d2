#pragma once
// A team's coffin: the body the pallbearers carry, holding the corpse. It
// spawns and re-spawns the corpse, breaks its bottom when its health runs out,
// heals after a quiet spell, puts a corpse lying still under it back inside,
// and eases to a reset pose while the hands reconnect.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMessages.h"

namespace qm {

class Collider;
class Corpse;
class EffectSoundBank;
class ParticleSystem;
class PhysicMaterial;
class Rigidbody;
class Sprite;
class SpriteRenderer;
class Team;
class Transform;

class Coffin : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(Coffin, ScriptBehaviour)
public:
    static constexpr float MAX_HEALTH = 100.0f;
    static constexpr float HEAL_DELAY = 5.0f;
    static constexpr float AUTO_RETURN_MAX_HIPS_SPEED = 0.2f;
    static constexpr float AUTO_RETURN_HIPS_BELOW = 0.1f;
    static constexpr float AUTO_RETURN_HORIZONTAL = 0.1f;
    static constexpr float AUTO_RETURN_VERTICAL = 1.3f;
    static constexpr float PICK_UP_PROMPT_HORIZONTAL = 0.5f;
    static constexpr float RESET_POSITION_SPEED = 30.0f;
    static constexpr float RESET_ROTATION_SPEED = 30.0f;
    static constexpr float SHAKE_DISTANCE = 0.02f;
    static constexpr float SHAKE_DURATION = 0.2f;

    virtual Corpse* SpawnCorpse();
    void ReturnCorpseToCoffin();
    virtual void OnGameStarted();
    // Once; later calls do nothing.
    virtual void BreakBottom();
    // Ignored while health is 0 or below; restarts the heal delay.
    void TakeDamage(float amount);
    // Kinematic and moved back to its starting height, levelled to the ground, while set.
    virtual void SetIsResettingPosition(bool isResetting);
    void ChangeToHighFrictionPhysicsMaterial(float duration);
    virtual void SetTeam(Team* team);
    void SetCorpse(Corpse* corpse);
    virtual void UpdateTeamVisibility();
    // Removes and gives the first spawn point; null when none is left.
    Transform* GetNextPallbearerSpawnPoint();

    virtual Team* GetTeam() const { return _team.Get(); }
    // Null before SpawnCorpse.
    virtual Corpse* GetCorpse() const { return _corpse.Get(); }
    Transform* CorpseSpawnPoint() const { return _corpseSpawnPoint.Get(); }
    const std::vector<Ref<Transform>>& PallbearerSpawnPoints() const { return _pallbearerSpawnPoints; }
    // side 0 left, 1 right; null when the coffin has none for that side.
    virtual Transform* PallbearerSpawnPoint(int side) const;
    Transform* LeftPallbearerGrabPoint() const { return _leftPallbearerGrabPoint.Get(); }
    Transform* RightPallbearerGrabPoint() const { return _rightPallbearerGrabPoint.Get(); }
    // Where a lone strong carrier's two hands hold; null when the coffin has none.
    virtual Transform* SwolebearerLeftGrabPoint() const { return _swolebearerLeftGrabPoint.Get(); }
    virtual Transform* SwolebearerRightGrabPoint() const { return _swolebearerRightGrabPoint.Get(); }
    const std::vector<Ref<Collider>>& Colliders() const { return _colliders; }
    virtual Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    virtual Vector3 StartingPosition() const { return _startingPosition; }
    // Height of the coffin above the ground when it was made.
    virtual float StartingHeightFromGround() const { return _startingHeightFromGround; }
    float Health() const { return _health; }
    bool IsBroken() const { return _isBroken; }
    bool IsResettingPosition() const { return _isResettingPosition; }
    std::vector<Ref<Transform>>& AvailableRavenPerchPositions() { return _availableRavenPerchPositions; }

    void OnTriggerEnter(Collider* other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void UseDefaultBottomMaterial();
    void SetBottomMaterial(PhysicMaterial* material);
    void ShakeTeamCamera();
    void AutoReturn();

    Ref<Corpse> _corpsePrefab;
    Ref<Transform> _corpseSpawnPoint;
    std::vector<Ref<Transform>> _pallbearerSpawnPoints;
    Ref<Transform> _leftPallbearerGrabPoint;
    Ref<Transform> _rightPallbearerGrabPoint;
    Ref<Transform> _swolebearerLeftGrabPoint;
    Ref<Transform> _swolebearerRightGrabPoint;
    Ref<Transform> _spriteTransform;
    Ref<SpriteRenderer> _spriteRenderer;
    Ref<Sprite> _brokenSprite;
    std::vector<Ref<Collider>> _bottomColliders;
    Ref<ParticleSystem> _smashParticles;
    Ref<EffectSoundBank> _breakSound;
    std::vector<Ref<Transform>> _ravenPerchPositions;
    Ref<PhysicMaterial> _highFrictionMaterial;

    std::vector<Ref<Collider>> _colliders;
    Ref<Rigidbody> _rigidbody;
    Ref<PhysicMaterial> _defaultPhysicsMaterial;
    Ref<Team> _team;
    Ref<Corpse> _corpse;
    Vector3 _startingPosition;
    float _startingHeightFromGround = 0.0f;
    float _health = MAX_HEALTH;
    bool _isBroken = false;
    Vector3 _defaultSpriteTransformLocalPosition;
    float _spriteTransformShakeTime = 0.0f;
    float _healDelay = 0.0f;
    bool _isResettingPosition = false;
    Vector3 _resetPositionTarget;
    Quaternion _resetRotationTarget = Quaternion::identity;
    float _changePhysicsMaterialTimer = 0.0f;
    bool _hasShownPickingUpCorpseTutorialPrompt = false;
    std::vector<Ref<Transform>> _availableRavenPerchPositions;
};

}  // namespace qm
