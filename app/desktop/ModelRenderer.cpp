// One shader source serves the static and the skinned draws: skinning replaces the instance's matrix by
// the weighted sum of its joint matrices, which already hold the joints' world placement. Normals go
// through the cofactor of the placement, so non-uniform scales keep them at right angles to the faces.
#include "app/desktop/ModelRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "app/desktop/Culling.h"
#include "app/desktop/ShadowMap.h"
#include "engine/model/ModelInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace App::Desktop {
namespace {

// Common start of the vertex shaders; it must follow Header, which supplies the version line and
// the two defines. Skinning blends whole matrices: weights 0.75 and 0.25 take three quarters of
// one joint's matrix and a quarter of another's. The matrix and tint locations must agree with the
// instance attributes set up with each vertex array.
constexpr const char* Placement = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in mat4 aModel;  // per instance, locations 1 to 4
layout(location = 5) in vec4 aTint;   // per instance
layout(location = 9) in vec4 aJoints;
layout(location = 10) in vec4 aWeights;
#ifdef SKINNED
uniform mat4 uJoints[MAX_JOINTS];
mat4 Joint(float index) { return uJoints[min(int(index), MAX_JOINTS - 1)]; }
mat4 Placement() {
    return aModel * (aWeights.x * Joint(aJoints.x) + aWeights.y * Joint(aJoints.y) +
                     aWeights.z * Joint(aJoints.z) + aWeights.w * Joint(aJoints.w));
}
#else
mat4 Placement() { return aModel; }
#endif
)";

// The cross products of the matrix columns form the cofactor matrix. For a scale of (2, 1, 1) they
// multiply the normal's x by 1 and its y and z by 2, which tilts a sloping normal the right way. A
// mirroring placement has a negative determinant and would turn the normal inside out, hence the
// sign change. The length is left to the fragment shader to normalise.
constexpr const char* LitVertex = R"(
layout(location = 6) in vec3 aNormal;
layout(location = 7) in vec2 aUv;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 m = Placement();
    vec4 world = m * vec4(aPosition, 1.0);
    vec3 a = m[0].xyz, b = m[1].xyz, c = m[2].xyz;
    vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
    vNormal = dot(a, cross(b, c)) < 0.0 ? -n : n;
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
)";

// A zero normal, the mark of a mesh without any, is caught by its squared length before normalize
// could divide by zero. The shadow lookup is skipped for faces turned away from the light, which
// get no diffuse light anyway. Shadow dims only the diffuse part, so the ambient light remains.
constexpr const char* LitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uLightViewProjection;
out vec4 fragColor;
void main() {
    // A mesh without normals is lit by its faces, as the primitives are (the world is left-handed).
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? vNormal : cross(dFdy(vWorld), dFdx(vWorld));
    n = normalize(n);
    vec4 color = vColor * texture(uTexture, vUv);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    // Looked up a little off the surface along its normal, so that lit faces do not shadow themselves.
    if (diffuse > 0.0) diffuse *= ShadowLight(uLightViewProjection * vec4(vWorld + n * 0.05, 1.0));
    fragColor = vec4(color.rgb * (uAmbient + uLightColor * diffuse), color.a);
}
)";

// Shares Placement with the lit shader, so that a skinned mesh's shadow follows the same pose as
// the mesh.
constexpr const char* DepthVertex = R"(
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * Placement() * vec4(aPosition, 1.0); }
)";

// Nothing needs to be written here: the depth is stored without any fragment output.
constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
)";

// The version line has to come first in the source. The joint limit comes from the constant that
// the upload checks against, so the uniform array and the check cannot drift apart.
std::string Header(bool skinned) {
    std::string header = "#version 330 core\n";
    if (skinned) header += "#define SKINNED\n#define MAX_JOINTS " + std::to_string(MaxSkinJoints) + "\n";
    return header;
}

std::string LitVertexSource(bool skinned) {
    return Header(skinned) + Placement + LitVertex;
}

// The sampling code goes before the body because GLSL needs ShadowLight declared before main calls
// it.
std::string LitFragmentSource() {
    return std::string("#version 330 core\n") + ShadowMap::SamplingGlsl + LitFragment;
}

// Replaces the whole instance buffer and leaves the primitive's vertex array bound, which
// DrawInstances relies on right after.
void Upload(const GpuPrimitive& p, const Instance* items, size_t count) {
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), items, GL_STREAM_DRAW);
}

void DrawInstances(const GpuPrimitive& p, size_t count) {
    glDrawElementsInstanced(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

}  // namespace

ModelRenderer::ModelRenderer()
    : _lit(LitVertexSource(false).c_str(), LitFragmentSource().c_str()),
      _litSkinned(LitVertexSource(true).c_str(), LitFragmentSource().c_str()),
      _depthSkinned((Header(true) + Placement + DepthVertex).c_str(), DepthFragment) {}

void ModelRenderer::Clear() {
    const void* run = Engine::Runtime::TryCurrent();
    if (run != _run) {
        _meshes.Clear();
        _buckets.clear();
        _run = run;
    }
    for (int slot : _used) {
        Bucket& b = _buckets[static_cast<size_t>(slot)];
        b.opaque.clear();
        b.transparent.clear();
        b.casters.clear();
    }
    _used.clear();
    _skinned.clear();
    _joints.clear();
}

// The reference holds only until the next call, since a resize may move the buckets. The caller
// must add an instance straight away: an empty bucket is what marks a slot as not yet listed in
// _used, so leaving it empty would list the slot twice.
ModelRenderer::Bucket& ModelRenderer::BucketOf(const GpuPrimitive& primitive) {
    const auto slot = static_cast<size_t>(primitive.slot);
    // Grows to cover every slot handed out so far, not just this one, so a model's other
    // primitives need no further resize.
    if (slot >= _buckets.size()) _buckets.resize(static_cast<size_t>(_meshes.primitiveCount()));
    Bucket& b = _buckets[slot];
    b.primitive = &primitive;
    if (b.opaque.empty() && b.transparent.empty() && b.casters.empty()) _used.push_back(primitive.slot);
    return b;
}

void ModelRenderer::AddStatic(const GpuPrimitive& primitive, const Engine::Matrix4& world,
                              const Engine::Color& tint, bool castShadows) {
    Bucket& b = BucketOf(primitive);
    const Instance item{world, tint};
    // Only the renderer's tint decides: alpha 0.999 and above counts as opaque, while 0.5 goes to
    // the transparent list and casts no shadow.
    if (tint.a < 0.999f) {
        b.transparent.push_back(item);
        return;
    }
    b.opaque.push_back(item);
    // Casters are a separate copy because the two culls differ: an object outside the view can
    // still throw its shadow into it.
    if (castShadows) b.casters.push_back(item);
}

void ModelRenderer::Add(const Engine::ModelInstance& instance, const Engine::Color& tint, bool castShadows) {
    if (!instance.model) return;
    const Engine::Model& model = *instance.model;
    const GpuModel& gpu = _meshes.Get(model);
    for (int index : gpu.meshNodes) {
        Engine::Matrix4 world;
        // A node for which NodeWorld returns false adds nothing to the frame.
        if (!instance.NodeWorld(index, world)) continue;
        const Engine::ModelNode& source = model.nodes[static_cast<size_t>(index)];
        const GpuMesh& mesh = gpu.meshes[static_cast<size_t>(source.mesh)];
        bool anySkinned = false;
        for (const GpuPrimitive& p : mesh.primitives) {
            // Weights count only on a node that has a skin; elsewhere the primitive is drawn
            // rigidly at the node's transform.
            if (source.skin >= 0 && p.skinned)
                anySkinned = true;
            else
                AddStatic(p, world, tint, castShadows);
        }
        // The rigid primitives of the node were added above, so this leaves out its skinned ones
        // alone.
        if (!anySkinned || !gpu.skinsDrawable) continue;
        instance.SkinMatrices(source.skin, _scratch);
        // The draw keeps an offset, not a pointer, because _joints may move as it grows. With 20
        // matrices stored and a skin of 12, this draw starts at 20 and the next at 32. The offset
        // must be taken before the matrices are appended.
        _skinned.push_back(
            {&mesh, _joints.size(), static_cast<int>(_scratch.size()), tint, castShadows, tint.a < 0.999f});
        _joints.insert(_joints.end(), _scratch.begin(), _scratch.end());
    }
}

// Runs after all Adds, as it trims only what is already listed. Skinned draws are not tested,
// since their spheres are measured on undeformed vertices that a pose can move outside.
void ModelRenderer::CullView(const std::array<Engine::Vector4, 6>& planes) {
    for (int slot : _used) {
        Bucket& b = _buckets[static_cast<size_t>(slot)];
        CullSpheres(b.opaque, planes, b.primitive->centre, b.primitive->radius);
        CullSpheres(b.transparent, planes, b.primitive->centre, b.primitive->radius);
    }
}

void ModelRenderer::CullCasters(const std::array<Engine::Vector4, 6>& planes) {
    for (int slot : _used) {
        Bucket& b = _buckets[static_cast<size_t>(slot)];
        CullSpheres(b.casters, planes, b.primitive->centre, b.primitive->radius);
    }
}

int ModelRenderer::drawnCount() const {
    size_t drawn = 0;
    for (int slot : _used) {
        const Bucket& b = _buckets[static_cast<size_t>(slot)];
        // The casters are left out because they repeat opaque instances. The sum reflects what is
        // in view only once CullView has run.
        drawn += b.opaque.size() + b.transparent.size();
    }
    for (const auto& draw : _skinned) drawn += draw.mesh->primitives.size();
    return static_cast<int>(drawn);
}

// Each slot becomes one instanced call: 200 objects showing the same one-primitive mesh cost a
// single draw. Slots emptied by culling are skipped, and the depth pass binds no textures.
void ModelRenderer::DrawStatic(Pass pass, bool lit) {
    for (int slot : _used) {
        const Bucket& b = _buckets[static_cast<size_t>(slot)];
        const auto& items = pass == Pass::Casters  ? b.casters
                            : pass == Pass::Opaque ? b.opaque
                                                   : b.transparent;
        if (items.empty()) continue;
        const GpuPrimitive& p = *b.primitive;
        if (lit) glBindTexture(GL_TEXTURE_2D, p.texture);
        Upload(p, items.data(), items.size());
        DrawInstances(p, items.size());
    }
}

void ModelRenderer::DrawSkinned(Pass pass, ShaderProgram& program, bool lit) {
    for (const SkinnedDraw& draw : _skinned) {
        // The caster pass takes opaque draws that cast shadows; the lit passes take those whose
        // transparency matches the pass.
        if (pass == Pass::Casters ? !draw.castShadows || draw.transparent
                                  : draw.transparent != (pass == Pass::Transparent))
            continue;
        glUniformMatrix4fv(program.Uniform("uJoints"), draw.jointCount, GL_FALSE,
                           glm::value_ptr(_joints[draw.firstJoint]));
        // The joint matrices place the mesh in the world; the instance adds only the tint.
        const Instance item{Engine::Matrix4(1), draw.tint};
        for (const GpuPrimitive& p : draw.mesh->primitives) {
            // Add has already put this mesh's rigid primitives into the static buckets; drawing
            // them here would show them twice.
            if (!p.skinned) continue;
            if (lit) glBindTexture(GL_TEXTURE_2D, p.texture);
            Upload(p, &item, 1);
            DrawInstances(p, 1);
        }
    }
}

// Static casters use the depth program the caller has bound, so they go first. When there are
// skinned draws, their own program stays in use afterwards, and a caller with more casters to draw
// must bind its own again.
void ModelRenderer::DrawCasters(const Engine::Matrix4& lightViewProjection) {
    DrawStatic(Pass::Casters, false);
    if (_skinned.empty()) return;
    _depthSkinned.Use();
    glUniformMatrix4fv(_depthSkinned.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    DrawSkinned(Pass::Casters, _depthSkinned, false);
}

void ModelRenderer::UseLit(ShaderProgram& program, const SceneLighting& lighting) {
    // The uniform calls act on the program in use, so this has to come first.
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lighting.viewProjection));
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lighting.lightViewProjection));
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(lighting.lightDirection));
    glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(lighting.ambient));
    glUniform1i(program.Uniform("uShadowMap"), 1);
    glUniform1i(program.Uniform("uTexture"), 0);
}

void ModelRenderer::Draw(const SceneLighting& lighting, Pass pass) {
    // Selects unit 0 so that binding base-colour textures does not displace the shadow map on unit
    // 1.
    glActiveTexture(GL_TEXTURE0);
    if (!_used.empty()) {
        UseLit(_lit, lighting);
        DrawStatic(pass, true);
    }
    if (!_skinned.empty()) {
        UseLit(_litSkinned, lighting);
        DrawSkinned(pass, _litSkinned, true);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ModelRenderer::DrawOpaque(const SceneLighting& lighting) {
    Draw(lighting, Pass::Opaque);
}

// Sets no blending or depth state itself, and the instances are drawn in bucket order, not sorted
// by distance.
void ModelRenderer::DrawTransparent(const SceneLighting& lighting) {
    Draw(lighting, Pass::Transparent);
}

}  // namespace App::Desktop
