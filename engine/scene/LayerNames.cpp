/*
 * Keeps the layer names and the tag list in one table that the whole process shares. It is filled
 * with the built-in entries on first use, and a reset puts those back. Names are compared exactly,
 * case included.
 */
#include "engine/scene/LayerNames.h"

#include <algorithm>

namespace Engine {

namespace {
struct Names {
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
    Names() { Reset(); }
    void Reset() {
        layers = {};
        layers[0] = "Default";
        layers[1] = "TransparentFX";
        layers[2] = "Ignore Raycast";
        layers[4] = "Water";
        layers[5] = "UI";
        tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    }
};
Names& State() {
    static Names names;
    return names;
}
}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // An unnamed layer holds an empty string, so with the built-in names an empty query would
    // otherwise match layer 3.
    if (name.empty()) return -1;
    auto& layers = State().layers;
    for (int i = 0; i < 32; ++i)
        if (layers[i] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return State().layers[layer];
}

std::uint32_t LayerNames::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // With the built-in names, {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48; a repeated name sets
    // the same bit again.
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

void LayerNames::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) State().layers[layer] = std::move(name);
}

bool LayerNames::IsTag(std::string_view tag) {
    auto& tags = State().tags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void LayerNames::AddTag(std::string tag) {
    if (!IsTag(tag)) State().tags.push_back(std::move(tag));
}

const std::vector<std::string>& LayerNames::Tags() { return State().tags; }

void LayerNames::Reset() { State().Reset(); }

}  // namespace Engine
