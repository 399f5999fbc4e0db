// Reads a glTF 2.0 file into a Model, checking every index, count and type on the way: a bad file raises
// Engine::Exception whose message starts with the file's name, never reads out of bounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/model/Model.h"

namespace Engine {

// `name` is the file name used in messages. External buffers and images of a .gltf file must lie in its
// folder or below.
std::unique_ptr<Model> ReadModelFile(const std::filesystem::path& file, const std::string& name);
// A .glb (binary) or .gltf (JSON) document held in memory; external files are refused.
std::unique_ptr<Model> ReadModelBytes(std::span<const std::uint8_t> bytes, bool binary,
                                      const std::string& name);

}  // namespace Engine
