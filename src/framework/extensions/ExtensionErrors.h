#pragma once
// Error kinds the extensions raise that the engine's set does not have.
#include "engine/base/Exceptions.h"

namespace qm {

// An operation asked of a kind it does not handle (a collider kind, ...).
class NotImplementedException : public Exception {
public:
    explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
        : Exception(message) {}
};

// A boxed value of another type than the one asked for.
class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.") : Exception(message) {}
};

}  // namespace qm
