#pragma once
// Failure kinds of the LAN channel beyond the engine's own, and the short kind
// name that follows "DISCONNECTED:" and "连接请求未完成：" in wire events.
#include <exception>
#include <string>

#include "engine/base/Exceptions.h"

namespace qm {

// The peer closed the stream before a read was satisfied.
class EndOfStreamException : public IOException {
public:
    explicit EndOfStreamException(const std::string& message = "Unable to read beyond the end of the stream.")
        : IOException(message) {}
};

// A socket call failed; carries the errno value.
class SocketException : public IOException {
public:
    explicit SocketException(int error);
    int Error() const { return _error; }

private:
    int _error;
};

// The name of the failure's kind, e.g. "EndOfStreamException".
std::string FailureKind(const std::exception& e);

}  // namespace qm
