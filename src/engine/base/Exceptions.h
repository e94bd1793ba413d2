#pragma once
// The error kinds the engine and everything above it raise. They mirror the
// platform's kinds the design names (argument, argument-out-of-range, ...), so
// callers can catch the kind they expect. All derive from Exception.
#include <stdexcept>
#include <string>
#include <utility>

namespace qm {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Bad argument; carries the parameter's name when one was given.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : Exception(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
          _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName, const std::string& message = "Value cannot be null.")
        : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string paramName,
                                         const std::string& message = "Specified argument was out of the range of valid values.")
        : ArgumentException(message, std::move(paramName)) {}
};

class IndexOutOfRangeException : public Exception {
public:
    explicit IndexOutOfRangeException(const std::string& message = "Index was outside the bounds of the array.")
        : Exception(message) {}
};

class KeyNotFoundException : public Exception {
public:
    explicit KeyNotFoundException(const std::string& message = "The given key was not present in the dictionary.")
        : Exception(message) {}
};

class NotSupportedException : public Exception {
public:
    explicit NotSupportedException(const std::string& message = "Specified method is not supported.")
        : Exception(message) {}
};

class NotImplementedException : public Exception {
public:
    explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
        : Exception(message) {}
};

class InvalidOperationException : public Exception {
public:
    explicit InvalidOperationException(const std::string& message = "Operation is not valid due to the current state of the object.")
        : Exception(message) {}
};

class InvalidDataException : public Exception {
public:
    explicit InvalidDataException(const std::string& message) : Exception(message) {}
};

class TimeoutException : public Exception {
public:
    explicit TimeoutException(const std::string& message = "The operation has timed out.") : Exception(message) {}
};

class IOException : public Exception {
public:
    explicit IOException(const std::string& message) : Exception(message) {}
};

// Use of a destroyed engine object through a handle.
class MissingReferenceException : public Exception {
public:
    explicit MissingReferenceException(const std::string& message) : Exception(message) {}
};

}  // namespace qm

namespace qm {

// Use of a handle that was never assigned.
class UnassignedReferenceException : public MissingReferenceException {
public:
    explicit UnassignedReferenceException(const std::string& message) : MissingReferenceException(message) {}
};

}  // namespace qm
