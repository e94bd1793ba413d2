#pragma once
// The ragdoll in a coffin, as the session and the teams call it. The corpse
// issue implements it; it reports every registered ground contact to
// LevelManager::OnCorpseCollidedWithGround.
#include "engine/core/MonoBehaviour.h"

namespace qm {

class Coffin;
class GraveTrigger;
class Rigidbody;
class Team;
class Transform;

class Corpse : public MonoBehaviour {
    QM_OBJECT(Corpse, MonoBehaviour)
public:
    virtual Team* GetTeam() const = 0;
    virtual void SetCoffin(Coffin* coffin) = 0;
    virtual int FallsRemaining() const = 0;
    // Set when the corpse entered a grave; never cleared.
    virtual GraveTrigger* GetGraveTrigger() const = 0;
    virtual void SetGraveTrigger(GraveTrigger* grave) = 0;
    virtual void SetIsImmuneToGroundDamage(bool value) = 0;
    virtual void IgnoreCollisionsWithOtherCoffin(Coffin* other) = 0;
    virtual Transform* Chest() const = 0;
    virtual Rigidbody* HipsRigidbody() const = 0;
    // Lying on the ground after a counted contact, until put back in the coffin.
    virtual bool IsOnGround() const = 0;
    // Pins the hips to the coffin with x and y springs; duration <= 0 keeps the pin.
    virtual void AttachHipsToCoffin(float xSpring, float ySpring, float duration) = 0;
};

}  // namespace qm
