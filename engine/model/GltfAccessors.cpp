/*
 * Turns the raw bytes behind a glTF accessor into a flat array of doubles. ReadAccessor follows
 * the chain from accessor to buffer view to buffer, checking each link before using it, and then
 * converts one component at a time. Problems end in Fail, which throws, so the code after a check
 * can rely on it. The order of the checks matters: the later size sums can only be trusted because
 * earlier tests have bounded their terms.
 */
#include "engine/model/GltfAccessors.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Exception.h"

namespace Engine::Gltf {

namespace {

template <typename T>
double Load(const unsigned char* at) {
    T v;
    // The bytes may not be aligned for T, so they are copied rather than read through a cast
    // pointer.
    std::memcpy(&v, at, sizeof v);
    return static_cast<double>(v);
}

// Only the 8- and 16-bit types heed `normalized`. A double holds each of the accepted types
// exactly, 32-bit unsigned values included.
double Component(const unsigned char* at, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return Load<float>(at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? Load<uint8_t>(at) / 255.0 : Load<uint8_t>(at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return normalized ? Load<uint16_t>(at) / 65535.0 : Load<uint16_t>(at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return Load<uint32_t>(at);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // Signed types have one more negative step than positive ones: -128 / 127 is about
            // -1.008 and is raised to -1.
            return normalized ? std::max(Load<int8_t>(at) / 127.0, -1.0) : Load<int8_t>(at);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return normalized ? std::max(Load<int16_t>(at) / 32767.0, -1.0) : Load<int16_t>(at);
        default:
            return 0;
    }
}

bool Listed(int value, std::initializer_list<int> accepted) {
    return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

}  // namespace

void Fail(const std::string& file, const std::string& problem) {
    throw Exception(file + ": " + problem);
}

void CheckIndex(const std::string& file, int index, size_t count, const std::string& what) {
    // The sign is tested first, since the cast would turn a negative index into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= count)
        Fail(file, what + " " + std::to_string(index) + " is out of range (" + std::to_string(count) + ")");
}

AccessorRead ReadAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> types,
                          std::initializer_list<int> components, const std::string& file,
                          const std::string& what) {
    CheckIndex(file, index, model.accessors.size(), what + ": accessor");
    const tinygltf::Accessor& accessor = model.accessors[index];
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (!Listed(accessor.type, types)) Fail(file, where + ": wrong element type");
    if (!Listed(accessor.componentType, components)) Fail(file, where + ": wrong component type");
    if (accessor.sparse.isSparse) Fail(file, where + ": sparse accessors are not supported");
    // This must come before the array below is allocated, as the count comes straight from the
    // file and could ask for any amount of memory.
    if (accessor.count > kMaxElements)
        Fail(file, where + ": too many elements (" + std::to_string(accessor.count) + ")");

    AccessorRead read;
    read.count = accessor.count;
    read.width = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    const int componentSize =
        tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    read.values.assign(read.count * static_cast<size_t>(read.width), 0.0);
    if (accessor.bufferView < 0 || read.count == 0) return read;  // no view: all zeros

    CheckIndex(file, accessor.bufferView, model.bufferViews.size(), where + ": buffer view");
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    CheckIndex(file, view.buffer, model.buffers.size(), where + ": buffer");
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(read.width);
    // A stride of 0 means the elements are tightly packed: 12 bytes apart for three floats.
    const size_t stride = view.byteStride ? view.byteStride : elementSize;
    // Written as a subtraction because offset plus length could wrap around and pass. The first
    // test keeps the subtraction itself from going below zero.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        Fail(file, where + ": buffer view lies outside its buffer");
    // The limit on the stride, together with kMaxElements, keeps the product below at no more than
    // 2^36, which fits a 64-bit size_t.
    if (accessor.byteOffset > view.byteLength || stride > 4096)
        Fail(file, where + ": bad byte offset or stride");
    // The last element needs only its own bytes, not a full stride: 10 elements of 12 bytes at
    // stride 32 take 32 * 9 + 12 = 300 bytes.
    const size_t span = stride * (read.count - 1) + elementSize;
    if (span > view.byteLength - accessor.byteOffset)
        Fail(file, where + ": elements run past the buffer view");

    const unsigned char* base = data.data() + view.byteOffset + accessor.byteOffset;
    for (size_t i = 0; i < read.count; ++i)
        for (int c = 0; c < read.width; ++c)
            read.values[i * read.width + c] =
                Component(base + i * stride + c * componentSize, accessor.componentType, accessor.normalized);
    return read;
}

}  // namespace Engine::Gltf
