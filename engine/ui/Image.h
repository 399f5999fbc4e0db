// A coloured rectangle of UI (also the usual invisible hit area of controls, with alpha 0).
#pragma once

#include "engine/ui/Graphic.h"

namespace Engine {

class Image final : public Graphic {
public:
    void Reflect(Reflector& r) override { Graphic::Reflect(r); }
};

}  // namespace Engine
