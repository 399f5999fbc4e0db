// Finds a TrueType font at run time and bakes it into a single-channel texture.
#include "app/desktop/FontAtlas.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/services/Log.h"

namespace App::Desktop {

// Tries the candidates in order, with the environment variable first. A path that is missing or is
// a directory is passed over, so a mistyped QUILLFEN_FONT falls back to the system fonts. The
// error_code overload keeps an unreadable path from throwing.
std::optional<std::filesystem::path> FindFont() {
    std::vector<std::filesystem::path> candidates;
    if (const char* own = std::getenv("QUILLFEN_FONT")) candidates.emplace_back(own);
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    candidates.emplace_back("/usr/share/fonts/TTF/DejaVuSans.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
    for (const auto& path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

// Needs a current GL context. The texture is created on every path, so without a font solid
// rectangles still draw through the white texel, while the metrics keep their defaults.
FontAtlas::FontAtlas(const std::optional<std::filesystem::path>& font) {
    std::vector<unsigned char> bitmap(static_cast<size_t>(AtlasSize * AtlasSize), 0);
    if (font) {
        std::ifstream in(*font, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        stbtt_bakedchar baked[Count];
        stbtt_fontinfo info;
        // The empty check comes first because the stb calls read straight from the buffer. Baking
        // gets a height of 510 rows, which keeps glyphs off the row that holds the white texel.
        if (!data.empty() &&
            stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) &&
            stbtt_BakeFontBitmap(data.data(), 0, BakeSize, bitmap.data(), AtlasSize, AtlasSize - 2, First,
                                 Count, baked) != 0) {
            _loaded = true;
            for (int i = 0; i < Count; ++i) {
                const auto& b = baked[i];
                _glyphs[static_cast<size_t>(i)] = {static_cast<float>(b.x0),
                                                   static_cast<float>(b.y0),
                                                   static_cast<float>(b.x1),
                                                   static_cast<float>(b.y1),
                                                   b.xoff,
                                                   b.yoff,
                                                   b.xadvance};
            }
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            // Dividing by the bake size makes the metrics relative to a font size of 1. The
            // descent is negative, so subtracting it adds to the line height: an ascent of 1900,
            // descent of -500 and gap of 0 give about 0.79 and 1.0.
            const float scale = stbtt_ScaleForPixelHeight(&info, BakeSize) / BakeSize;
            _ascent = static_cast<float>(ascent) * scale;
            _lineHeight = static_cast<float>(ascent - descent + gap) * scale;
        } else {
            Engine::Log::Warning("Cannot read the font {}: UI text is not drawn", font->string());
        }
    } else {
        Engine::Log::Warning("No TrueType font found (set QUILLFEN_FONT): UI text is not drawn");
    }
    // The bottom-right texel stays white (the baking leaves the last two rows free).
    bitmap[bitmap.size() - 1] = 255;
    // Points at the centre of the last texel, 511.5 / 512, where linear filtering takes nothing
    // from its black neighbours.
    _white = {(AtlasSize - 0.5f) / AtlasSize, (AtlasSize - 0.5f) / AtlasSize};

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasSize, AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL context must still be current here.
FontAtlas::~FontAtlas() {
    glDeleteTextures(1, &_texture);
}

// The cast to unsigned char keeps bytes above 127 from turning negative. 'A' is 65, so its index
// is 33; an advance of 16 baked pixels returns 0.5. Bytes outside 32 to 126 add no width.
float FontAtlas::Advance(char c) const {
    const int i = static_cast<unsigned char>(c) - First;
    if (!_loaded || i < 0 || i >= Count) return 0;
    return _glyphs[static_cast<size_t>(i)].advance / BakeSize;
}

// Leaves the output untouched when it returns false. Space is refused here yet has a width in
// Advance, so callers must move the pen either way. With xoff 2 and a glyph box from 10 to 26, the
// quad spans 0.0625 to 0.5625 and u0 is 10 / 512.
bool FontAtlas::Quad(char c, GlyphQuad& out) const {
    const int i = static_cast<unsigned char>(c) - First;
    if (!_loaded || i <= 0 || i >= Count) return false;  // space draws nothing
    const Glyph& g = _glyphs[static_cast<size_t>(i)];
    const float s = 1.0f / BakeSize, t = 1.0f / AtlasSize;
    out = {g.xoff * s, g.yoff * s, (g.xoff + g.x1 - g.x0) * s, (g.yoff + g.y1 - g.y0) * s, g.x0 * t, g.y0 * t,
           g.x1 * t,   g.y1 * t};
    return true;
}

// Width at font size 1, to be multiplied by the size in use. It is a plain sum of advances,
// without kerning, and a line break counts as zero width.
float FontAtlas::MeasureWidth(std::string_view text) const {
    float width = 0;
    for (char c : text) width += Advance(c);
    return width;
}

}  // namespace App::Desktop
