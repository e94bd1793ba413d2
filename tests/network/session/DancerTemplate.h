#pragma once
// A template object "Dancer" whose animation its owner drives.
#include "NetTestTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "network/session/OwnerNetworkAnimator.h"

namespace qm {

inline GameObject* MakeDancerTemplate() {
    GameObject* t = GameObject::CreateTemplate("Dancer");
    t->AddComponent<NetworkObject>();
    t->AddComponent<Animator>()->SetRuntimeAnimatorController(MakeTestAnimatorController());
    t->AddComponent<OwnerNetworkAnimator>();
    return t;
}

}  // namespace qm
