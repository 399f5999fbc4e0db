// UI text: its authored fields.
#include "engine/ui/Text.h"

#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Text, Graphic);

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("text", text);
    r.Field("fontSize", fontSize);
    r.Field("alignment", alignment);
}

}  // namespace Engine
