#pragma once
// An error kind the extensions raise that the engine's set does not have.
#include "engine/base/Exceptions.h"

namespace qm {

// A boxed value of another type than the one asked for.
class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.") : Exception(message) {}
};

}  // namespace qm
