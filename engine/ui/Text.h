// A line or block of UI text inside its rectangle.
#pragma once

#include <string>

#include "engine/core/Text.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// The order runs row by row, three columns each: MiddleRight is 5, so 5 / 3 gives row 1 and 5 % 3
// gives column 2.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    // Sets the inherited colour to an opaque dark grey, about 0.196 per channel.
    Text() { color = {50.f / 255.f, 50.f / 255.f, 50.f / 255.f, 1}; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void Reflect(Reflector& r) override;
};

}  // namespace Engine

ENGINE_ENUM(Engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight)
