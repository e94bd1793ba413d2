#pragma once
// What the transport and the relay server say to each other, and the codes
// a connection is closed with (ENet's disconnect data, or a close frame).
//   BIND       allocation id (string), key (byte array), as host (bool)
//   BOUND      the bind was accepted
//   CONNECT    connection id (uint32): a client joined the host's allocation
//   DATA       connection id (uint32), payload: to or from that connection
//   DISCONNECT connection id (uint32), close code (uint32)
#include <cstdint>

namespace qm {

namespace RelayOp {
constexpr uint8_t BIND = 1;
constexpr uint8_t BOUND = 2;
constexpr uint8_t CONNECT = 3;
constexpr uint8_t DATA = 4;
constexpr uint8_t DISCONNECT = 5;
}  // namespace RelayOp

namespace CloseCode {
constexpr uint32_t LEAVE = 1;           // the other side left
constexpr uint32_t CLOSED = 2;          // the host (or relay) closed the connection
constexpr uint32_t AUTHENTICATION = 3;  // the handshake or bind was refused
constexpr uint32_t PROTOCOL = 4;        // repeated malformed messages
}  // namespace CloseCode

// Once per process, before the first ENet call.
void EnsureEnetInitialized();

}  // namespace qm
