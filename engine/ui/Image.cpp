// Registration of the UI image.
#include "engine/ui/Image.h"

#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Image, Graphic);

}  // namespace Engine
