/*
 * Holder carries one replicated reference of each kind, all to other Holders, and registers them
 * by name when its variables are set up; Stranger is an unrelated behaviour that such a reference
 * must not resolve to.
 */
#pragma once
// Behaviours holding replicated references, for the reference tests.
#include "network/session/NetworkReference.h"

namespace qm {

class Holder : public NetworkBehaviour {
    QM_OBJECT(Holder, NetworkBehaviour)
public:
    NetworkReference<Holder> target;
    NetworkReferenceList<Holder> team;
    AnticipatedNetworkReference<Holder> guess;
    void InitializeVariables() override {
        NetworkBehaviour::InitializeVariables();
        RegisterVariable("target", &target);
        RegisterVariable("team", &team);
        RegisterVariable("guess", &guess);
    }
};

class Stranger : public NetworkBehaviour {
    QM_OBJECT(Stranger, NetworkBehaviour)
};

}  // namespace qm
