// Collects the UI of the frame into one vertex list (solid rectangles use the atlas's white texel) and
// draws it in a single call, so that the painter's order is kept.
#include "app/desktop/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace App::Desktop {
namespace {

// Turns world labels, images and texts into one list of textured triangles and draws it over the
// frame. Render empties the list, adds the labels, then sends each root canvas through Visit,
// which turns graphics into quads by way of AddRect and AddText. Place in the list decides what
// covers what, as depth testing is off. Positions are pixels with y upwards, and the vertex shader
// maps 0..uScreen onto -1..1.
constexpr const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas's red channel scales only the alpha, so glyph edges fade out while the colour stays as
// given.
constexpr const char* FragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

}  // namespace

// Words join the current line as long as the measured width fits. Font widths are for size 1: at
// fontSize 10 and maxWidth 50, a candidate measuring 6 comes to 60 and its last word starts a new
// line.
std::vector<std::string> WrapText(std::string_view text, float fontSize, float maxWidth,
                                  const FontAtlas& font) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives one more pass when start equals the size, so empty text yields one empty line
    // and "a\n" yields "a" and an empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            if (space == std::string_view::npos) space = paragraph.size();
            std::string_view word = paragraph.substr(pos, space - pos);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The first word of a line is taken even if it is too wide, so an overlong word
            // overflows on a line of its own and is not split.
            if (maxWidth > 0 && !line.empty() && font.MeasureWidth(candidate) * fontSize > maxWidth) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            pos = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

UiRenderer::UiRenderer() : _shader(VertexSource, FragmentSource), _font(FindFont()) {
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Each attribute pointer records the buffer bound at that moment, so _vbo is bound first.
    // Offsets and counts follow Vertex: two floats of position, two of uv, four of colour.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

void UiRenderer::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         const Engine::Color& c) {
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    // Both triangles share the diagonal from a to d. quadCount relies on exactly six vertices per
    // quad.
    _vertices.insert(_vertices.end(), {a, b, d, a, d, e});
}

void UiRenderer::AddRect(const Engine::Rect& r, const Engine::Color& color) {
    // All four corners get the same uv, so every pixel of the rectangle samples the white texel.
    const auto w = _font.whiteUv();
    AddQuad(r.xMin(), r.yMin(), r.xMax(), r.yMax(), w.x, w.y, w.x, w.y, color);
}

void UiRenderer::AddText(const Engine::Text& text, const Engine::Rect& rect, float pixelsPerUnit,
                         float alpha) {
    const float size = static_cast<float>(std::max(text.fontSize, 1)) * pixelsPerUnit;
    // Written as a negation so that a NaN size is turned away as well.
    if (!(size > 0)) return;  // scaled to nothing
    Engine::Color color = text.color;
    // The alpha passed in already contains the colour's own, so it replaces that value;
    // multiplying would apply it twice.
    color.a = alpha;
    AddTextBlock(text.text, size, text.alignment, color, rect);
}

void UiRenderer::AddTextBlock(const std::string& content, float size, Engine::TextAnchor alignment,
                              const Engine::Color& color, const Engine::Rect& rect) {
    if (!_font.hasGlyphs() || content.empty()) return;
    const auto lines = WrapText(content, size, rect.width, _font);
    const float lineHeight = _font.lineGap() * size;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(alignment);
    // Anchors count row by row in threes: a value of 5 gives column 2 and row 1, the right end of
    // the middle row.
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Pixels down from the rectangle's top edge to the first line's top.
    const float top = row == 0 ? 0 : row == 1 ? (rect.height - blockHeight) / 2 : rect.height - blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = _font.MeasureWidth(lines[i]) * size;
        float pen = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - width) / 2 : rect.width - width);
        const float baselineDown = top + lineHeight * static_cast<float>(i) + _font.ascent() * size;
        // Lines are counted downwards but screen y grows upwards, so the offset is taken from
        // yMax. A block of 40 centred in a height of 100 starts 30 below the top edge.
        const float baseline = rect.yMax() - baselineDown;
        for (char c : lines[i]) {
            GlyphQuad q;
            // Glyph boxes measure y downwards from the baseline, so y1 becomes the lower edge and
            // takes v1 with it. The pen advances even when there is no quad to draw.
            if (_font.Quad(c, q))
                AddQuad(pen + q.x0 * size, baseline - q.y1 * size, pen + q.x1 * size, baseline - q.y0 * size,
                        q.u0, q.v1, q.u1, q.v0, color);
            pen += _font.Advance(c) * size;
        }
    }
}

void UiRenderer::Visit(const Engine::Transform& node) {
    const auto& object = node.gameObject();
    // Returning here skips the whole subtree, whereas a graphic skipped in the loop below still
    // has its children visited.
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<Engine::Graphic*>(component.get());
        if (!graphic || !graphic->enabled() || !graphic->canvas()) continue;
        const auto* rectTransform = graphic->rectTransform();
        if (!rectTransform) continue;
        const float alpha = graphic->EffectiveAlpha();
        if (alpha <= 0.001f) continue;
        // The layout's scale is the canvas's scale factor times the local scales on the way down: the
        // pixels of one canvas unit, for the rectangle and the font alike.
        const Engine::RectLayout layout = rectTransform->ComputeLayout();
        const Engine::Rect rect = layout.ScreenRect();
        if (auto* text = dynamic_cast<Engine::Text*>(graphic)) {
            // A mirrored layout has a negative scale; the font size needs its magnitude.
            AddText(*text, rect, std::abs(layout.scale.y), alpha);
        } else if (dynamic_cast<Engine::Image*>(graphic)) {
            Engine::Color color = graphic->color;
            color.a = alpha;
            AddRect(rect, color);
        }
    }
    // Children go into the list after their parent's graphics and so paint over them.
    for (int i = 0; i < node.childCount(); ++i) Visit(node.GetChild(i));
}

void UiRenderer::AddWorldLabels(int height) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    // Pixels per world unit at one unit in front of the camera.
    const float pixelsPerUnit =
        static_cast<float>(height) / (2 * std::tan(glm::radians(camera->fieldOfView) / 2));
    for (const auto* label : Engine::TextLabel::allLabels()) {
        if (!label->isActiveAndEnabled() || label->text.empty()) continue;
        const Engine::Vector3 screen = camera->WorldToScreenPoint(label->transform().position());
        if (screen.z <= camera->nearClipPlane) continue;  // behind or too close
        // Size shrinks with distance: a height of 1080 and a 60 degree view give about 935 pixels
        // per unit, so a fontSize of 0.5 at scale 1 and distance 10 comes to about 47 pixels.
        const float size =
            label->fontSize * std::abs(label->transform().lossyScale().y) * pixelsPerUnit / screen.z;
        if (size < 2) continue;
        // The extra size in the width leaves slack, so that rounding does not make WrapText break
        // the label.
        const float width = _font.MeasureWidth(label->text) * size + size;
        const Engine::Rect rect{screen.x - width / 2, screen.y - size, width, 2 * size};
        AddTextBlock(label->text, size, Engine::TextAnchor::MiddleCenter, label->color, rect);
    }
}

void UiRenderer::Render(int width, int height) {
    _vertices.clear();
    AddWorldLabels(height);
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::RootCanvasesTopFirst(canvases);
    // The canvases come topmost first; walking them backwards puts the topmost last in the list,
    // over the others.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) Visit((*it)->transform());
    if (_vertices.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha does not drop: 0.5 drawn over 1 gives
    // 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _shader.Use();
    glUniform2f(_shader.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_shader.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _font.texture());
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    // Depth testing and face culling stay off after this, so a 3D pass that follows must enable
    // them itself.
    glDisable(GL_BLEND);
}

}  // namespace App::Desktop
