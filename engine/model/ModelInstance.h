// Shows a model on an object: when the object wakes, the model's node hierarchy (or the subtree of one
// named node) is set up under the object. A child authored in the template under the same name as a node
// becomes that node: it is moved into place in the hierarchy and keeps its children and components, so
// templates refer to attachment points (a hand, the back) like any other object of theirs. Those nodes and
// the nodes above them are child objects, named as the nodes; every other node is kept in a pose array
// that the animator sets and the renderer reads, so a tile or a character's limbs add no objects.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/Model.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class ModelInstance final : public Component {
public:
    Model* model = nullptr;
    // Empty: every node of the model's scene. Otherwise only this node and what lies below it.
    std::string node;

    void Reflect(Reflector& r) override;

    // Whether the model node is part of this instance (an object or in the pose array).
    bool HasNode(int index) const;
    // The object of a model node; null when the node is not part of this instance or is in the pose array.
    Transform* NodeTransform(int index) const;
    Transform* FindNode(std::string_view name) const;
    // The node's local pose, from its object or the pose array; the model's rest pose when not part of this
    // instance.
    NodePose NodeLocalPose(int index) const;
    // The node's world matrix into `world`. True when the node is shown: part of this instance and its
    // object, or the nearest object above it, active.
    bool NodeWorld(int index, Matrix4& world) const;
    // Whether gameplay reads the node: an authored attachment point, or above one. These nodes are objects;
    // headless runs pose only these.
    bool IsReadByGameplay(int index) const;
    bool HasNodesReadByGameplay() const { return !_nodesReadByGameplay.empty(); }
    // The model nodes of this instance that gameplay reads, in model order.
    const std::vector<int>& NodesReadByGameplay() const { return _nodesReadByGameplay; }
    // The channels of `clip` (indices into its channels) that move a node gameplay reads; listed once per
    // clip, since which nodes gameplay reads is settled when the instance is built.
    const std::vector<int>& ChannelsReadByGameplay(const AnimationClip& clip) const;
    // Sets the local pose of every node of this instance (of those read by gameplay when
    // `readByGameplayOnly`).
    void ApplyPose(const std::vector<NodePose>& poses, bool readByGameplayOnly);
    // The world-space skinning matrices of skin `skin` (joint's world matrix times its inverse bind matrix),
    // one per joint: a vertex drawn at sum(weight * matrix * position) follows its joints. A joint not part
    // of this instance takes the instance object's matrix.
    void SkinMatrices(int skin, std::vector<Matrix4>& out) const;
    // The model's rest pose, one entry per model node (only those read by gameplay set when
    // `readByGameplayOnly`; the others keep what they held).
    void RestPose(std::vector<NodePose>& out, bool readByGameplayOnly = false) const;

protected:
    void EngineAwake() override;
    void EngineActivate() override;

private:
    void AdoptAuthored(int index, int top, std::vector<Transform*>& authored,
                       std::vector<Transform*>& adopted);
    void Build(int index, Transform* parent, const std::vector<Transform*>& adopted);
    void SetPose(size_t index, const NodePose& pose);

    std::vector<Ref<Transform>> _nodes;  // per model node; empty when not an object
    std::vector<NodePose> _poses;        // per model node; what counts for those in the pose array
    std::vector<Matrix4> _poseMatrices;  // per model node, its pose as a matrix (drawing reads it per frame)
    std::vector<bool> _poseIsIdentity;   // most single-node models: the node is drawn at the object
    std::vector<bool> _partOf;
    std::vector<bool> _readByGameplay;
    std::vector<int> _nodesReadByGameplay;  // those of _readByGameplay that are part of this instance
    mutable std::vector<std::pair<const AnimationClip*, std::vector<int>>> _channelsReadByGameplay;
    bool _built = false;
};

}  // namespace Engine
