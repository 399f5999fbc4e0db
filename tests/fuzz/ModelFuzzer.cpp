// libFuzzer target for the glTF model reader: an input starting with "glTF" is read as a .glb file, any
// other as a .gltf document. Every input must either load or end in an Engine::Exception.
#include <cstdint>
#include <cstring>

#include "engine/core/Exception.h"
#include "engine/model/ModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    try {
        auto model = Engine::ReadModelBytes({data, size}, binary, binary ? "Fuzz.glb" : "Fuzz.gltf");
        // Sampling every clip at its ends and middle touches every channel's keys.
        std::vector<Engine::NodePose> poses(model->nodes.size());
        for (const auto& clip : model->clips)
            for (float t : {0.f, clip.duration / 2, clip.duration}) clip.Sample(t, poses);
    } catch (const Engine::Exception&) {
    }
    return 0;
}
