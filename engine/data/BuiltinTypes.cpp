// Registers the engine's own base types by name so that authored data can name them and their
// derived types can be matched against them ("Behaviour", "Component", "Transform", "Template").
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

int RegisterBase(std::string name, std::string baseName, const std::type_info& type, bool component) {
    TypeInfo info;
    info.name = std::move(name);
    info.baseName = std::move(baseName);
    info.type = &type;
    info.isComponent = component;
    return TypeRegistry::Register(std::move(info));
}

const int kBuiltins = [] {
    RegisterBase("Component", "", typeid(Component), true);
    RegisterBase("Behaviour", "Component", typeid(Behaviour), true);
    RegisterBase("Transform", "Component", typeid(Transform), true);
    RegisterBase("Asset", "", typeid(Asset), false);
    RegisterBase("ObjectTreeAsset", "Asset", typeid(ObjectTreeAsset), false);
    RegisterBase("Template", "ObjectTreeAsset", typeid(Template), false);
    RegisterBase("SceneAsset", "ObjectTreeAsset", typeid(SceneAsset), false);
    return 0;
}();

}  // namespace

}  // namespace Engine
