// The framework's exception family: configuration and argument errors with fixed message formats.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Exception.h"
#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::Core {

// Base of the framework's own errors; only its subclasses are raised.
class VessantException : public Engine::Exception {
public:
    // The error this one wraps, or null.
    const std::exception_ptr& InnerException() const { return _inner; }

protected:
    explicit VessantException(const std::string& message) : Engine::Exception(message) {}
    VessantException(const std::string& message, std::exception_ptr inner)
        : Engine::Exception(message), _inner(std::move(inner)) {}

private:
    std::exception_ptr _inner;
};

class VessantCommonException : public VessantException {
public:
    explicit VessantCommonException(const std::string& message) : VessantException(message) {}
    VessantCommonException(const std::string& message, std::exception_ptr inner)
        : VessantException(message, std::move(inner)) {}

    // "{paramName} is out of range with a value of {paramValue}", plus "\nDetails: {details}" when
    // details hold more than whitespace. The caller raises the result.
    template <typename V>
    static VessantCommonException FromArgumentOutOfRange(std::string_view paramName, const V& paramValue,
                                                         std::string_view details = {}) {
        return FromArgumentOutOfRangeText(paramName, Engine::ToText(paramValue), details);
    }
    static VessantCommonException FromNotSupported(const std::string& message);

private:
    static VessantCommonException FromArgumentOutOfRangeText(std::string_view paramName,
                                                             const std::string& valueText,
                                                             std::string_view details);
};

}  // namespace Quillfen::Vessant::Common::Core
