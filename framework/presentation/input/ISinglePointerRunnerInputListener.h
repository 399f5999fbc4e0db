// What a listener of single-pointer runner input receives: the start of a press, the cumulative drag since
// the press in inches of screen (x right, y up), and the end.
#pragma once

#include "engine/core/Math.h"

namespace Quillfen::Common::Input {

class ISinglePointerRunnerInputListener {
public:
    virtual ~ISinglePointerRunnerInputListener() = default;
    // A pointer went down, or the listener joined while one is down.
    virtual void OnInputStart() = 0;
    // The pointer's offset from where it went down, in inches.
    virtual void OnDrag(Engine::Vector2 cumulativeDrag) = 0;
    // The pointer was released, or the listener left while one is down.
    virtual void OnInputEnd() = 0;
};

}  // namespace Quillfen::Common::Input
