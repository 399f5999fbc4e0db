// Names of the 32 layers and the defined tags; the project settings fill them in.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class LayerNames {
public:
    // Layer index of a name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);

    static bool IsTag(std::string_view tag);
    static void AddTag(std::string tag);
    static const std::vector<std::string>& Tags();

    // Back to the built-in layers and tags.
    static void Reset();
};

}  // namespace Engine
