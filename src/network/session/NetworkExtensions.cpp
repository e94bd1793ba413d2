/*
 * Answers which client is local and which one owns an object by asking the NetworkManager
 * singleton, failing with an exception when there is none.
 */
#include "network/session/NetworkExtensions.h"

namespace qm {

namespace {
NetworkManager& Manager() {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
    return *nm;
}
}  // namespace

bool NetworkExtensions::IsLocalClient(const NetworkClient& client) { return client.ClientId == Manager().LocalClientId(); }

const NetworkClient& NetworkExtensions::GetOwnerClient(const NetworkObject& obj) {
    const auto& clients = Manager().ConnectedClients();
    auto it = clients.find(obj.OwnerClientId());
    // The result is a reference, so a missing owner cannot be reported as null and has to throw.
    if (it == clients.end())
        throw KeyNotFoundException("The given key '" + std::to_string(obj.OwnerClientId()) + "' was not present in the dictionary.");
    return it->second;
}

}  // namespace qm
