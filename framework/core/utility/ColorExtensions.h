// Colour helpers: replacing the alpha of a colour or of a UI image's colour.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

inline Engine::Color WithAlpha(const Engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}
inline void SetColorAlpha(Engine::Image& image, float alpha) {
    image.color = WithAlpha(image.color, alpha);
}

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
