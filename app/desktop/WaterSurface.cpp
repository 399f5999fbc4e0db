// The waves are three sines of different direction, length and speed; their sum is cheap, never repeats
// visibly over the plane, and its analytic slope gives the normal without derivatives.
#include "app/desktop/WaterSurface.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "app/desktop/ShadowMap.h"

namespace App::Desktop {
namespace {

// Direction x, direction z, wave number (radians per unit), angular speed (radians per second).
struct Wave {
    // share is the wave's part of the height. The three shares add up to 1, so the sum stays
    // within -1..1 and the amplitude bounds the rise and fall around the water level.
    float dx, dz, k, w, share;
};
// Directions are kept at about unit length so that k holds as radians per unit: 0.55 gives waves
// about 11.4 units long, 1.6 about 3.9. The count of three is repeated in the shader's arrays and
// loop and in Draw, and has to change in all of them together.
constexpr Wave Waves[3] = {
    {0.8f, 0.6f, 0.55f, 1.3f, 0.5f},
    {-0.4f, 0.92f, 0.9f, 1.9f, 0.3f},
    {0.96f, -0.28f, 1.6f, 2.6f, 0.2f},
};

// One loop sums both the height and its derivative: share * sin(phase) has the slope share * k *
// cos(phase) along the wave's direction. The normal is then (-dh/dx, 1, -dh/dz), normalized.
// Phases use the world position p and not the cell, so the waves stay in place when the grid
// moves.
constexpr const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aCell;
uniform vec2 uOrigin;
uniform float uCellSize;
uniform float uLevel;
uniform float uAmplitude;
uniform float uTime;
uniform vec4 uWaves[3];   // direction x, direction z, wave number, angular speed
uniform float uShares[3];
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out float vCrest;
out vec4 vLightClip;
void main() {
    vec2 p = uOrigin + aCell * uCellSize;
    float h = 0.0;
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        float phase = dot(uWaves[i].xy, p) * uWaves[i].z + uTime * uWaves[i].w;
        h += uShares[i] * sin(phase);
        slope += uShares[i] * uWaves[i].z * cos(phase) * uWaves[i].xy;
    }
    vec3 world = vec3(p.x, uLevel + uAmplitude * h, p.y);
    vNormal = normalize(vec3(-uAmplitude * slope.x, 1.0, -uAmplitude * slope.y));
    vCrest = h;
    vLightClip = uLightViewProjection * vec4(world, 1.0);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// uLightDirection points the way the light travels, hence the minus sign. The shadow dims only the
// direct light, leaving the ambient part. With vCrest in -1..1, shade runs from 0.75 to 1.05.
constexpr const char* FragmentBody = R"(
in vec3 vNormal;
in float vCrest;
in vec4 vLightClip;
uniform vec3 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0) * ShadowLight(vLightClip);
    // Crests a little brighter, troughs a little darker.
    float shade = 0.9 + 0.15 * vCrest;
    fragColor = vec4(uColor * shade * (uAmbient + uLightColor * diffuse), 1.0);
}
)";

// The version directive has to come first, so the two pieces carry none, and ShadowLight must be
// declared ahead of the body that calls it.
std::string FragmentSource() {
    return std::string("#version 330 core\n") + ShadowMap::SamplingGlsl + FragmentBody;
}

}  // namespace

// The grid holds plain cell numbers and is uploaded once; the shader applies origin and size, so
// moving the water costs only a uniform. The temporary source string lives until _shader is built,
// which is long enough because ShaderProgram does not keep the pointer.
WaterSurface::WaterSurface() : _shader(VertexSource, FragmentSource().c_str()) {
    std::vector<Engine::Vector2> cells;
    cells.reserve(static_cast<size_t>((Cells + 1) * (Cells + 1)));
    for (int z = 0; z <= Cells; ++z)
        for (int x = 0; x <= Cells; ++x) cells.emplace_back(static_cast<float>(x), static_cast<float>(z));
    std::vector<unsigned> indices;
    indices.reserve(static_cast<size_t>(Cells * Cells * 6));
    for (int z = 0; z < Cells; ++z)
        for (int x = 0; x < Cells; ++x) {
            // A row has Cells + 1 corners, one more than its cells. With Cells at 4, x = 1 and z =
            // 2 give a = 11, b = 12, c = 16, d = 17. The order a, c, b runs counter-clockwise seen
            // from above, so the faces look up.
            const auto a = static_cast<unsigned>(z * (Cells + 1) + x);
            const unsigned b = a + 1, c = a + Cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    _count = static_cast<int>(indices.size());
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(Engine::Vector2)),
                 cells.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Engine::Vector2), nullptr);
    glGenBuffers(1, &_ibo);
    // The vertex array remembers this binding, so it must be made while _vao is bound and not
    // undone before _vao is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

WaterSurface::~WaterSurface() {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
}

void WaterSurface::Draw(const Engine::Vector3& focus, float seconds, const SceneLighting& lighting) {
    const float half = Cells * CellSize * 0.5f;
    // The grid follows the focus in whole cells, so vertices keep to the same world positions and
    // the surface does not shimmer as the focus moves. With a CellSize of 2 and a half of 40,
    // focus.x 13 gives floor(-13.5) * 2 = -28, and so does 13.9.
    const Engine::Vector2 origin(std::floor((focus.x - half) / CellSize) * CellSize,
                                 std::floor((focus.z - half) / CellSize) * CellSize);
    _shader.Use();
    glUniform2f(_shader.Uniform("uOrigin"), origin.x, origin.y);
    glUniform1f(_shader.Uniform("uCellSize"), CellSize);
    glUniform1f(_shader.Uniform("uLevel"), Level);
    glUniform1f(_shader.Uniform("uAmplitude"), Amplitude);
    glUniform1f(_shader.Uniform("uTime"), seconds);
    float waves[12], shares[3];
    for (int i = 0; i < 3; ++i) {
        // Four floats per wave, in the order in which the shader reads x, y, z and w of each
        // uWaves element.
        waves[i * 4 + 0] = Waves[i].dx;
        waves[i * 4 + 1] = Waves[i].dz;
        waves[i * 4 + 2] = Waves[i].k;
        waves[i * 4 + 3] = Waves[i].w;
        shares[i] = Waves[i].share;
    }
    glUniform4fv(_shader.Uniform("uWaves"), 3, waves);
    glUniform1fv(_shader.Uniform("uShares"), 3, shares);
    glUniformMatrix4fv(_shader.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lighting.viewProjection));
    glUniformMatrix4fv(_shader.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lighting.lightViewProjection));
    glUniform3f(_shader.Uniform("uColor"), WaterColor.r, WaterColor.g, WaterColor.b);
    glUniform3fv(_shader.Uniform("uLightDirection"), 1, glm::value_ptr(lighting.lightDirection));
    glUniform3fv(_shader.Uniform("uLightColor"), 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(_shader.Uniform("uAmbient"), 1, glm::value_ptr(lighting.ambient));
    // The shadow map has to be bound to unit 1 beforehand, as with BindTexture(1).
    glUniform1i(_shader.Uniform("uShadowMap"), 1);
    glBindVertexArray(_vao);
    glDrawElements(GL_TRIANGLES, _count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace App::Desktop
