/*
 * Brings a shared model to life on one game object. EngineAwake matches the model's nodes with
 * authored objects by name; matched nodes and those above them become scene objects, while the
 * others live as local poses with cached matrices. ApplyPose then writes animation results to
 * whichever form a node has, and NodeWorld and SkinMatrices read both forms back as world
 * matrices. The per-node arrays share the model's node index, so they have to be sized together.
 */
#include "engine/model/ModelInstance.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {

// Every object below `under`, depth first.
void CollectDescendants(Transform& under, std::vector<Transform*>& out) {
    for (int i = 0; i < under.childCount(); ++i) {
        Transform& child = under.GetChild(i);
        out.push_back(&child);
        CollectDescendants(child, out);
    }
}

}  // namespace

void ModelInstance::Reflect(Reflector& r) {
    Component::Reflect(r);
    r.Field("model", model);
    r.Field("node", node);
}

void ModelInstance::EngineAwake() {
    // Without a model nothing is marked as built, so a later call can still build. Once built, the
    // nodes are not built a second time.
    if (_built || !model) return;
    _built = true;
    const size_t count = model->nodes.size();
    _nodes.assign(count, {});
    _partOf.assign(count, false);
    _readByGameplay.assign(count, false);
    // The poses are filled first and the matrix arrays sized next, because SetPose writes into all
    // three by index.
    RestPose(_poses);
    _poseMatrices.resize(count);
    _poseIsIdentity.resize(count);
    for (size_t i = 0; i < count; ++i) SetPose(i, _poses[i]);
    std::vector<Transform*> authored;
    // Collected before Build creates anything, so that only authored objects can be matched to
    // nodes.
    CollectDescendants(transform(), authored);
    std::vector<Transform*> adopted(count, nullptr);  // per model node, the authored object that becomes it
    if (node.empty()) {
        // All roots are matched before any is built: Build needs the finished marks, and the
        // shared `authored` list lets an object be taken by one node only.
        for (int root : model->roots) AdoptAuthored(root, -1, authored, adopted);
        for (int root : model->roots) Build(root, &transform(), adopted);
    } else if (const int index = model->FindNode(node); index >= 0) {
        // The named node is this object itself; its own transform stays as authored.
        _nodes[index] = &transform();
        // The node counts as part of the instance but is not marked as read by gameplay, so it
        // stays out of _nodesReadByGameplay.
        _partOf[index] = true;
        for (int child : model->nodes[index].children) AdoptAuthored(child, index, authored, adopted);
        for (int child : model->nodes[index].children) Build(child, &transform(), adopted);
    } else {
        // No node is marked as a part here, so HasNode is false for each of them and ApplyPose
        // changes nothing.
        Log::Error("ModelInstance on '{}': model '{}' has no node '{}'.", gameObject().name(), model->path(),
                   node);
    }
    // Fixed once here so that the cheaper pose updates can visit just these nodes instead of
    // testing the whole model.
    for (size_t i = 0; i < count; ++i)
        if (_partOf[i] && _readByGameplay[i]) _nodesReadByGameplay.push_back(static_cast<int>(i));
}

void ModelInstance::EngineActivate() {
    // Renderers already on the object learn of their model here, whichever of them came first.
    for (Renderer* renderer : gameObject().GetComponents<Renderer>()) renderer->_model = this;
}

// Marks the nodes named as an authored object (the first of that name, depth first, taken once), and the
// nodes above each up to `top`, as read by gameplay: those become objects.
void ModelInstance::AdoptAuthored(int index, int top, std::vector<Transform*>& authored,
                                  std::vector<Transform*>& adopted) {
    const ModelNode& source = model->nodes[index];
    for (Transform*& candidate : authored) {
        // Unnamed nodes never match, and a null candidate is one that an earlier node has already
        // taken.
        if (source.name.empty() || !candidate || candidate->gameObject().name() != source.name) continue;
        adopted[index] = candidate;
        candidate = nullptr;
        // With a chain Hips, Spine, Hand and only Hand authored, all three are marked, so that
        // Hand gets a full line of parent objects. The walk can stop at a marked node because
        // everything above it up to `top` was marked along with it.
        for (int at = index; at >= 0 && at != top && !_readByGameplay[at]; at = model->nodes[at].parent)
            _readByGameplay[at] = true;
        break;
    }
    for (int child : source.children) AdoptAuthored(child, top, authored, adopted);
}

// A node read by gameplay becomes an object under `parent`; the others stay in the pose array (`parent`
// is null below one of those, since nothing below it is read).
void ModelInstance::Build(int index, Transform* parent, const std::vector<Transform*>& adopted) {
    const ModelNode& source = model->nodes[index];
    _partOf[index] = true;
    Transform* built = nullptr;
    // A marked node has its ancestors marked too, so `parent` is not null here for any node that
    // should become an object.
    if (parent && _readByGameplay[index]) {
        built = adopted[index];
        if (built) {
            built->SetParent(parent, false);
        } else {
            // A node that is marked only because something below it was matched has no authored
            // object and gets a new one, on this object's layer.
            GameObject& object = GameObject::Create(source.name, parent);
            object.SetLayer(gameObject().layer());
            built = &object.transform();
        }
        // Adopted objects are set to the model's rest pose as well, which replaces the local
        // position, rotation and scale they were authored with.
        built->SetLocalPositionAndRotation(source.translation, source.rotation);
        built->SetLocalScale(source.scale);
        _nodes[index] = built;
    }
    for (int child : source.children) Build(child, built, adopted);
}

bool ModelInstance::HasNode(int index) const {
    return index >= 0 && index < static_cast<int>(_partOf.size()) && _partOf[index];
}

// Null also for a valid node that lives only in the pose array; its placement is available from
// NodeLocalPose and NodeWorld.
Transform* ModelInstance::NodeTransform(int index) const {
    if (index < 0 || index >= static_cast<int>(_nodes.size()) || !_nodes[index]) return nullptr;
    return _nodes[index].get();
}

Transform* ModelInstance::FindNode(std::string_view name) const {
    return model ? NodeTransform(model->FindNode(name)) : nullptr;
}

NodePose ModelInstance::NodeLocalPose(int index) const {
    // The object is asked first because ApplyPose does not update _poses for nodes that have one,
    // and gameplay may have moved it. An index outside the model gives the identity pose.
    if (const Transform* t = NodeTransform(index))
        return {t->localPosition(), t->localRotation(), t->localScale()};
    if (index < 0 || index >= static_cast<int>(_poses.size())) return {};
    return _poses[index];
}

// False has two meanings: for a node that is not part of this instance `world` is left untouched,
// while for one under an inactive object it is still filled in.
bool ModelInstance::NodeWorld(int index, Matrix4& world) const {
    if (!HasNode(index)) return false;
    if (const Transform* t = NodeTransform(index)) {
        world = t->localToWorldMatrix();
        return t->gameObject().activeInHierarchy();
    }
    // In the pose array: below the node above it, or below this object for a root of the model.
    const int parent = model->nodes[index].parent;
    bool shown = true;
    if (HasNode(parent)) {
        // Climbs until it meets a node with an object or the top of the model. For pose nodes A
        // and B below a root without an object, the result is this object's matrix * root * A * B.
        shown = NodeWorld(parent, world);
    } else {
        world = transform().localToWorldMatrix();
        shown = gameObject().activeInHierarchy();
    }
    // Nodes at exactly the identity pose are common enough to flag, and skipping them saves a
    // matrix product on each climb.
    if (!_poseIsIdentity[index]) world = world * _poseMatrices[index];
    return shown;
}

// Keeps the rotation normalised, as a transform does.
void ModelInstance::SetPose(size_t index, const NodePose& pose) {
    // `pose` may refer to _poses[index] itself, as in EngineAwake; the new value is complete
    // before it is assigned.
    _poses[index] = {pose.translation, glm::normalize(pose.rotation), pose.scale};
    _poseMatrices[index] = TRS(_poses[index].translation, _poses[index].rotation, _poses[index].scale);
    _poseIsIdentity[index] = _poseMatrices[index] == Matrix4(1.f);
}

bool ModelInstance::IsReadByGameplay(int index) const {
    return index >= 0 && index < static_cast<int>(_readByGameplay.size()) && _readByGameplay[index];
}

const std::vector<int>& ModelInstance::ChannelsReadByGameplay(const AnimationClip& clip) const {
    // Lists are kept by the clip's address, not its name. They depend on the marks set in
    // EngineAwake, so ask for them only after that.
    for (const auto& [listed, channels] : _channelsReadByGameplay)
        if (listed == &clip) return channels;
    std::vector<int> channels;
    for (size_t c = 0; c < clip.channels.size(); ++c)
        if (IsReadByGameplay(clip.channels[c].node) && HasNode(clip.channels[c].node))
            channels.push_back(static_cast<int>(c));
    return _channelsReadByGameplay.emplace_back(&clip, std::move(channels)).second;
}

void ModelInstance::ApplyPose(const std::vector<NodePose>& poses, bool readByGameplayOnly) {
    auto apply = [&](size_t i) {
        const NodePose& pose = poses[i];
        if (!_nodes[i]) {
            // An unchanged pose keeps its matrix, which spares rebuilding it for parts the clip
            // holds still.
            if (pose.translation != _poses[i].translation || pose.rotation != _poses[i].rotation ||
                pose.scale != _poses[i].scale)
                SetPose(i, pose);
            return;
        }
        Transform& t = *_nodes[i];
        // When `node` names this object itself, its transform belongs to the scene, so a clip that
        // animates that node does not move it.
        if (&t == &transform()) return;
        // Each change marks the node's subtree moved: a part the clip holds still is left alone.
        if (t.localPosition() != pose.translation || t.localRotation() != pose.rotation)
            t.SetLocalPositionAndRotation(pose.translation, pose.rotation);
        if (t.localScale() != pose.scale) t.SetLocalScale(pose.scale);
    };
    // The pose array may be shorter or longer than the model; only nodes present in both are
    // written.
    const size_t count = std::min(poses.size(), _partOf.size());
    if (readByGameplayOnly) {
        // The pose-array nodes keep their previous values in this mode, so skinning shows the last
        // full pose.
        for (int i : _nodesReadByGameplay)
            if (static_cast<size_t>(i) < count) apply(static_cast<size_t>(i));
        return;
    }
    for (size_t i = 0; i < count; ++i)
        if (_partOf[i]) apply(i);
}

void ModelInstance::SkinMatrices(int skin, std::vector<Matrix4>& out) const {
    out.clear();
    if (!model || skin < 0 || skin >= static_cast<int>(model->skins.size())) return;
    const ModelSkin& source = model->skins[skin];
    out.resize(source.joints.size());
    for (size_t j = 0; j < source.joints.size(); ++j) {
        Matrix4 world;
        // A joint outside the built part, for example when `node` picks a subtree, follows this
        // object instead.
        if (!HasNode(source.joints[j]))
            world = transform().localToWorldMatrix();
        else
            NodeWorld(source.joints[j], world);
        // The inverse bind matrix takes a vertex into the joint's space and `world` takes it on to
        // the scene. The skin must hold one such matrix for each joint.
        out[j] = world * source.inverseBindMatrices[j];
    }
}

void ModelInstance::RestPose(std::vector<NodePose>& out, bool readByGameplayOnly) const {
    // Without a model the result is empty. With `readByGameplayOnly`, entries outside the list
    // keep what `out` already held, or the identity pose if the resize just added them.
    out.resize(model ? model->nodes.size() : 0);
    auto rest = [&](size_t i) {
        out[i] = {model->nodes[i].translation, model->nodes[i].rotation, model->nodes[i].scale};
    };
    if (readByGameplayOnly) {
        for (int i : _nodesReadByGameplay)
            if (static_cast<size_t>(i) < out.size()) rest(static_cast<size_t>(i));
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) rest(i);
}

ENGINE_REGISTER_COMPONENT(ModelInstance, Component);

}  // namespace Engine
