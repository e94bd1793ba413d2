#pragma once
// The grave's trigger volume: a corpse that enters counts as in the grave
// from then on, so its next ground contact is the victory.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsMessages.h"

namespace qm {

class Collider;
class GameObject;

class GraveTrigger final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(GraveTrigger, ScriptBehaviour)
public:
    bool IsFinalGrave() const { return _isFinalGrave; }
    // Shows the grave-fill object.
    void FillGrave();

    void OnTriggerEnter(Collider* other) override;

protected:
    void Start() override;

private:
    bool _isFinalGrave = false;
    Ref<GameObject> _graveFillObject;
};

}  // namespace qm
