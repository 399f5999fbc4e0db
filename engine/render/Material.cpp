// Material colour properties and instances.
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/services/Log.h"

namespace Engine {

ENGINE_REGISTER_ASSET(Material, Asset);

void ColorProperty::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("value", value);
}

Material::Material() {
    EnsureBaseColor();
}

void Material::Reflect(Reflector& r) {
    r.Field("colors", _colors);
}

// Keeps "_BaseColor" present and first, adding it in white when absent. Runs again after loading,
// since the loaded list may lack it or hold it elsewhere.
void Material::EnsureBaseColor() {
    auto base = std::find_if(_colors.begin(), _colors.end(), [](auto& p) { return p.name == BaseColor; });
    if (base == _colors.end())
        _colors.insert(_colors.begin(), ColorProperty{std::string(BaseColor), Color{1, 1, 1, 1}});
    else if (base != _colors.begin())
        std::rotate(_colors.begin(), base, base + 1);
}

bool Material::HasProperty(std::string_view name) const {
    return std::any_of(_colors.begin(), _colors.end(), [&](auto& p) { return p.name == name; });
}

Color Material::GetColor(std::string_view name) const {
    for (const auto& property : _colors)
        if (property.name == name) return property.value;
    // The parameter hides the member function name(), hence the explicit `this`.
    Log::Error("Material '{}' doesn't have a color property '{}'", this->name(), name);
    return Color{0, 0, 0, 0};
}

void Material::SetColor(std::string_view name, const Color& color) {
    for (auto& property : _colors)
        if (property.name == name) {
            property.value = color;
            return;
        }
    // Appended at the end, so "_BaseColor" keeps its first place.
    _colors.push_back({std::string(name), color});
}

// The constructor's white base colour is replaced by the copied list. Later changes to either
// material do not reach the other.
std::unique_ptr<Material> Material::CreateInstance() const {
    auto instance = std::make_unique<Material>();
    instance->CopyPropertiesFrom(*this);
    instance->SetName(name() + " (Instance)");
    return instance;
}

}  // namespace Engine
