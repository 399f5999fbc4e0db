// A font baked into one GL texture with stb_truetype: printable ASCII at a fixed size, scaled at draw time.
// The texture also holds one white texel, so solid rectangles and text draw with the same texture.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace App::Desktop {

// The first readable font of: $QUILLFEN_FONT, the DejaVu Sans of fonts-dejavu-core, a few common others.
std::optional<std::filesystem::path> FindFont();

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, y down, relative to the pen on the baseline
    float u0, v0, u1, v1;
};

class FontAtlas {
public:
    static constexpr int AtlasSize = 512;
    static constexpr float BakeSize = 32;

    // Bakes the font; without a usable font the atlas has only the white texel and text is not drawn.
    explicit FontAtlas(const std::optional<std::filesystem::path>& font);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool hasGlyphs() const { return _loaded; }
    unsigned texture() const { return _texture; }
    Engine::Vector2 whiteUv() const { return _white; }
    // Per pixel of font size: the ascent above the baseline and the distance between lines.
    float ascent() const { return _ascent; }
    float lineGap() const { return _lineHeight; }
    // Horizontal advance of a character at font size 1; 0 for characters not baked.
    float Advance(char c) const;
    // The quad of a character at font size 1 with the pen at the origin; false for characters not baked.
    bool Quad(char c, GlyphQuad& out) const;
    float MeasureWidth(std::string_view text) const;

private:
    struct Glyph {
        float x0, y0, x1, y1, xoff, yoff, advance;
    };
    static constexpr int First = 32, Count = 95;
    std::array<Glyph, Count> _glyphs{};
    bool _loaded = false;
    unsigned _texture = 0;
    Engine::Vector2 _white{0, 0};
    float _ascent = 0.8f, _lineHeight = 1.2f;
};

}  // namespace App::Desktop
