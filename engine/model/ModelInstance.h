// Shows a model on an object: when the object wakes, the model's node hierarchy (or the subtree of one
// named node) is built as child objects, named as the nodes, so gameplay can attach things to them.
// A child authored in the template under the same name as a node becomes that node: it is moved into
// place in the hierarchy and keeps its children and components, so templates refer to attachment points
// (a hand, the back) like any other object of theirs.
#pragma once

#include <string>
#include <string_view>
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

    // The object of a model node; null when that node is not part of this instance.
    Transform* NodeTransform(int index) const;
    Transform* FindNode(std::string_view name) const;
    // Whether gameplay reads the node: an authored attachment point, or above one. Headless runs pose
    // only these.
    bool IsReadByGameplay(int index) const;
    bool HasNodesReadByGameplay() const { return _anyReadByGameplay; }
    // Per model node, whether gameplay reads it (see IsReadByGameplay).
    const std::vector<bool>& NodesReadByGameplay() const { return _readByGameplay; }
    // Sets the local pose of every built node (of those read by gameplay when `readByGameplayOnly`).
    void ApplyPose(const std::vector<NodePose>& poses, bool readByGameplayOnly);
    // The world-space skinning matrices of skin `skin` (joint's world matrix times its inverse bind matrix),
    // one per joint: a vertex drawn at sum(weight * matrix * position) follows its joints. A joint not built
    // by this instance takes the instance object's matrix.
    void SkinMatrices(int skin, std::vector<Matrix4>& out) const;
    // The model's rest pose, one entry per model node.
    void RestPose(std::vector<NodePose>& out) const;

protected:
    void EngineAwake() override;
    void EngineActivate() override;

private:
    void Build(int index, Transform& parent);

    std::vector<Ref<Transform>> _nodes;  // per model node; empty when not built
    std::vector<bool> _readByGameplay;
    bool _anyReadByGameplay = false;
    bool _built = false;
};

}  // namespace Engine
