// Checked reading of glTF accessors: every index, offset, stride and count is tested against the buffers
// before a byte is read, so a bad file ends in an Engine::Exception instead of reading out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace Engine::Gltf {

// More elements than this in one accessor is taken for a broken file.
inline constexpr size_t kMaxElements = size_t{1} << 24;

// Raises Engine::Exception with "<file>: <problem>".
[[noreturn]] void Fail(const std::string& file, const std::string& problem);

// Checks that `index` names one of `count` entries of `what` ("node 3: mesh").
void CheckIndex(const std::string& file, int index, size_t count, const std::string& what);

struct AccessorRead {
    size_t count = 0;
    int width = 0;               // components per element
    std::vector<double> values;  // count * width, normalised integers already scaled to 0..1 or -1..1
};

// Reads accessor `index` as numbers. `types` lists the accepted element types (TINYGLTF_TYPE_*) and
// `components` the accepted component types (TINYGLTF_COMPONENT_TYPE_*); `what` names the use in messages.
AccessorRead ReadAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> types,
                          std::initializer_list<int> components, const std::string& file,
                          const std::string& what);

}  // namespace Engine::Gltf
