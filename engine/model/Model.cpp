/*
 * Looks up nodes and clips by exact name with a linear search, and registers ReadModelFile as the
 * loader for both glTF file extensions, so binary and text models load alike.
 */
#include "engine/model/Model.h"

#include "engine/data/AssetDatabase.h"
#include "engine/model/ModelReader.h"

namespace Engine {

int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Model::FindClip(std::string_view name) const {
    for (const AnimationClip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

ENGINE_REGISTER_FILE_ASSET(".glb", ReadModelFile)
ENGINE_REGISTER_FILE_ASSET(".gltf", ReadModelFile)

}  // namespace Engine
