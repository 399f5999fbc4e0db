// How a surface is drawn: named colour properties, "_BaseColor" first. Materials are assets shared by
// many renderers; a renderer that changes its own look works on a copy (see Renderer::material()).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Asset.h"

namespace Engine {

struct ColorProperty {
    std::string name;
    Color value{1, 1, 1, 1};

    void Reflect(Reflector& r);
    bool operator==(const ColorProperty&) const = default;
};

class Material final : public Asset {
public:
    static constexpr std::string_view BaseColor = "_BaseColor";

    Material();

    void Reflect(Reflector& r) override;
    void OnLoaded() override { EnsureBaseColor(); }

    // The "_BaseColor" property.
    Color color() const { return GetColor(BaseColor); }
    void SetColor(const Color& color) { SetColor(BaseColor, color); }

    bool HasProperty(std::string_view name) const;
    // A property's colour; logs an error and returns transparent black when the material has none.
    Color GetColor(std::string_view name) const;
    // Sets a property, adding it when the material does not have it yet.
    void SetColor(std::string_view name, const Color& color);
    const std::vector<ColorProperty>& colorProperties() const { return _colors; }

    // A new material with the same properties, named "<name> (Instance)", owned by the caller.
    std::unique_ptr<Material> CreateInstance() const;
    // Takes every property of another material.
    void CopyPropertiesFrom(const Material& other) { _colors = other._colors; }

private:
    void EnsureBaseColor();
    std::vector<ColorProperty> _colors;
};

}  // namespace Engine
