/*
 * Turns failures into text: an errno value becomes a SocketException with the system's message,
 * and a caught exception becomes a fixed kind name found by testing its runtime type.
 */
#include "mobile/lan/LanErrors.h"

#include <cstring>

namespace qm {

SocketException::SocketException(int error) : IOException(std::strerror(error)), _error(error) {}

std::string FailureKind(const std::exception& e) {
    // Most derived kinds first.
    if (dynamic_cast<const EndOfStreamException*>(&e)) return "EndOfStreamException";
    // SocketException derives from IOException, as EndOfStreamException does, so after the next
    // test it would be reported as plain "IOException".
    if (dynamic_cast<const SocketException*>(&e)) return "SocketException";
    if (dynamic_cast<const IOException*>(&e)) return "IOException";
    if (dynamic_cast<const TimeoutException*>(&e)) return "TimeoutException";
    if (dynamic_cast<const InvalidDataException*>(&e)) return "InvalidDataException";
    if (dynamic_cast<const ArgumentOutOfRangeException*>(&e)) return "ArgumentOutOfRangeException";
    if (dynamic_cast<const ArgumentException*>(&e)) return "ArgumentException";
    if (dynamic_cast<const InvalidOperationException*>(&e)) return "InvalidOperationException";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "OutOfMemoryException";
    return "Exception";
}

}  // namespace qm
