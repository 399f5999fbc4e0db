// The runtime's error family: every error the engine raises derives from Engine::Exception.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Raised when an absent or destroyed object is dereferenced through a Ref.
class NullReferenceError : public Exception {
public:
    explicit NullReferenceError(const std::string& message = "Object reference not set to an instance of an object.")
        : Exception(message) {}
};

class ArgumentOutOfRangeError : public Exception {
public:
    using Exception::Exception;
};

class NotSupportedError : public Exception {
public:
    using Exception::Exception;
};

// Also the error of a query on an empty sequence ("Sequence contains no elements").
class InvalidOperationError : public Exception {
public:
    using Exception::Exception;
};

class IndexOutOfRangeError : public Exception {
public:
    explicit IndexOutOfRangeError(const std::string& message = "Index was outside the bounds of the array.")
        : Exception(message) {}
};

}  // namespace Engine
