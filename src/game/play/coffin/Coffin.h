#pragma once
// A team's coffin, as the session and the teams call it. The coffin issue
// implements it.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace qm {

class Corpse;
class Rigidbody;
class Team;
class Transform;

class Coffin : public MonoBehaviour {
    QM_OBJECT(Coffin, MonoBehaviour)
public:
    virtual Team* GetTeam() const = 0;
    virtual void SetTeam(Team* team) = 0;
    // Null before SpawnCorpse.
    virtual Corpse* GetCorpse() const = 0;
    virtual void SpawnCorpse() = 0;
    virtual void OnGameStarted() = 0;
    virtual void BreakBottom() = 0;
    virtual void UpdateTeamVisibility() = 0;
    // Height of the coffin above the ground when a team is placed.
    virtual float StartingHeightFromGround() const = 0;
    virtual Vector3 StartingPosition() const = 0;
    // side 0 left, 1 right; null when the coffin has none for that side.
    virtual Transform* PallbearerSpawnPoint(int side) const = 0;
    virtual Rigidbody* GetRigidbody() const = 0;
    // Where a lone strong carrier's two hands hold; null when the coffin has none.
    virtual Transform* SwolebearerLeftGrabPoint() const = 0;
    virtual Transform* SwolebearerRightGrabPoint() const = 0;
    // Kinematic and moved back to its starting height, levelled to the ground, while set.
    virtual void SetIsResettingPosition(bool value) = 0;
};

}  // namespace qm
