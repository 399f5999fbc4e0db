// Draws the UI over the scene: root canvases from the lowest sorting order up, inside each canvas the
// objects in hierarchy order; images as rectangles, texts with the baked font, each at its effective
// alpha (colour alpha times the canvas groups above), in screen pixels at the canvas's scale factor.
// Buttons and the joystick draw through their images.
// World text labels come first, facing the camera, sized by their distance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/FontAtlas.h"
#include "app/desktop/ShaderProgram.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace Engine {
class Transform;
}

namespace App::Desktop {

// Splits text into lines at line breaks and, when maxWidth > 0, between words so that each line fits.
std::vector<std::string> WrapText(std::string_view text, float fontSize, float maxWidth,
                                  const FontAtlas& font);

class UiRenderer {
public:
    UiRenderer();  // needs a current GL context
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Render(int width, int height);
    // Rectangles and glyphs drawn by the last Render.
    int quadCount() const { return static_cast<int>(_vertices.size() / 6); }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    void Visit(const Engine::Transform& node);
    void AddRect(const Engine::Rect& rect, const Engine::Color& color);
    // `pixelsPerUnit` turns the authored font size (canvas units) into pixels, like the rectangle.
    void AddText(const Engine::Text& text, const Engine::Rect& rect, float pixelsPerUnit, float alpha);
    void AddTextBlock(const std::string& content, float size, Engine::TextAnchor alignment,
                      const Engine::Color& color, const Engine::Rect& rect);
    // World text labels, drawn upright and square to the view (facing the camera) beneath the canvases.
    void AddWorldLabels(int height);
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const Engine::Color& color);

    ShaderProgram _shader;
    FontAtlas _font;
    unsigned _vao = 0, _vbo = 0;
    std::vector<Vertex> _vertices;
};

}  // namespace App::Desktop
