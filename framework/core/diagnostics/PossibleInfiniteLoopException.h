// Raised by a bounded search that ran out of iterations before it found what it looked for.
#pragma once

#include <string>

#include <fmt/format.h>

#include "engine/core/Exception.h"

namespace Quillfen::Vessant::Common::Submodules::QuillfenFramework::Scripts::Core {

class PossibleInfiniteLoopException : public Engine::Exception {
public:
    PossibleInfiniteLoopException() : Engine::Exception("Possible infinite loop!") {}
    explicit PossibleInfiniteLoopException(int loopCount)
        : Engine::Exception(
              fmt::format("Possible infinite loop! Loop is not finished in {0} cycle.", loopCount)) {}
};

}  // namespace Quillfen::Vessant::Common::Submodules::QuillfenFramework::Scripts::Core
