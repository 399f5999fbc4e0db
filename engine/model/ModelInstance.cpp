#include "engine/model/ModelInstance.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {

// A descendant named `name` that is not yet a model node, searched depth first.
Transform* FindAuthored(Transform& under, std::string_view name, const std::vector<Ref<Transform>>& built) {
    for (int i = 0; i < under.childCount(); ++i) {
        Transform& child = under.GetChild(i);
        bool isNode = false;
        for (const auto& n : built) isNode = isNode || (n && n.get() == &child);
        if (!isNode && child.gameObject().name() == name) return &child;
        if (Transform* found = FindAuthored(child, name, built)) return found;
    }
    return nullptr;
}

}  // namespace

void ModelInstance::Reflect(Reflector& r) {
    Component::Reflect(r);
    r.Field("model", model);
    r.Field("node", node);
}

void ModelInstance::EngineAwake() {
    if (_built || !model) return;
    _built = true;
    _nodes.assign(model->nodes.size(), {});
    _readByGameplay.assign(model->nodes.size(), false);
    if (node.empty()) {
        for (int root : model->roots) Build(root, transform());
        return;
    }
    const int index = model->FindNode(node);
    if (index < 0) {
        Log::Error("ModelInstance on '{}': model '{}' has no node '{}'.", gameObject().name(), model->path(),
                   node);
        return;
    }
    // The named node is this object itself; its own transform stays as authored.
    _nodes[index] = &transform();
    for (int child : model->nodes[index].children) Build(child, transform());
}

void ModelInstance::EngineActivate() {
    // Renderers already on the object learn of their model here, whichever of them came first.
    for (Renderer* renderer : gameObject().GetComponents<Renderer>()) renderer->_model = this;
}

void ModelInstance::Build(int index, Transform& parent) {
    const ModelNode& source = model->nodes[index];
    Transform* built = source.name.empty() ? nullptr : FindAuthored(transform(), source.name, _nodes);
    if (built) {
        built->SetParent(&parent, false);
        _anyReadByGameplay = true;
        for (int at = index; at >= 0 && !_readByGameplay[at]; at = model->nodes[at].parent)
            _readByGameplay[at] = true;
    } else {
        GameObject& object = GameObject::Create(source.name, &parent);
        object.SetLayer(gameObject().layer());
        built = &object.transform();
    }
    built->SetLocalPositionAndRotation(source.translation, source.rotation);
    built->SetLocalScale(source.scale);
    _nodes[index] = built;
    for (int child : source.children) Build(child, *built);
}

Transform* ModelInstance::NodeTransform(int index) const {
    if (index < 0 || index >= static_cast<int>(_nodes.size()) || !_nodes[index]) return nullptr;
    return _nodes[index].get();
}

Transform* ModelInstance::FindNode(std::string_view name) const {
    return model ? NodeTransform(model->FindNode(name)) : nullptr;
}

bool ModelInstance::IsReadByGameplay(int index) const {
    return index >= 0 && index < static_cast<int>(_readByGameplay.size()) && _readByGameplay[index];
}

void ModelInstance::ApplyPose(const std::vector<NodePose>& poses, bool readByGameplayOnly) {
    const size_t count = std::min(poses.size(), _nodes.size());
    for (size_t i = 0; i < count; ++i) {
        if (!_nodes[i] || (readByGameplayOnly && !_readByGameplay[i]) || _nodes[i].get() == &transform())
            continue;
        // Each change marks the node's whole subtree moved: a part the clip holds still is left alone.
        Transform& t = *_nodes[i];
        if (t.localPosition() != poses[i].translation || t.localRotation() != poses[i].rotation)
            t.SetLocalPositionAndRotation(poses[i].translation, poses[i].rotation);
        if (t.localScale() != poses[i].scale) t.SetLocalScale(poses[i].scale);
    }
}

void ModelInstance::SkinMatrices(int skin, std::vector<Matrix4>& out) const {
    out.clear();
    if (!model || skin < 0 || skin >= static_cast<int>(model->skins.size())) return;
    const ModelSkin& source = model->skins[skin];
    out.resize(source.joints.size());
    for (size_t j = 0; j < source.joints.size(); ++j) {
        const Transform* joint = NodeTransform(source.joints[j]);
        out[j] = (joint ? joint : &transform())->localToWorldMatrix() * source.inverseBindMatrices[j];
    }
}

void ModelInstance::RestPose(std::vector<NodePose>& out) const {
    out.resize(model ? model->nodes.size() : 0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {model->nodes[i].translation, model->nodes[i].rotation, model->nodes[i].scale};
}

ENGINE_REGISTER_COMPONENT(ModelInstance, Component);

}  // namespace Engine
