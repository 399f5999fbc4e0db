// The animator's posing: the playing states' clips sampled into the animated model's nodes, cross-faded
// during a timed transition. Runs that draw nothing pose only the nodes gameplay reads (attachment points).
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/model/ModelInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

void BlendNode(NodePose& into, const NodePose& other, float weight) {
    into.translation = glm::mix(into.translation, other.translation, weight);
    into.rotation = glm::slerp(into.rotation, other.rotation, weight);
    into.scale = glm::mix(into.scale, other.scale, weight);
}

}  // namespace

// A state without a clip holds the model's rest pose. With `gameplayOnly`, just the nodes gameplay reads
// are set.
void Animator::SamplePlaying(const Playing& playing, std::vector<NodePose>& pose, bool gameplayOnly) const {
    _model->RestPose(pose, gameplayOnly);
    const AnimatorState& state = _bound->states[playing.state];
    const AnimationClip* clip = state.clip.empty() ? nullptr : _model->model->FindClip(state.clip);
    if (!clip) return;
    double normalized = Normalized(playing);
    normalized = state.loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0);
    const auto time = static_cast<float>(normalized * clip->duration);
    if (gameplayOnly)
        clip->SampleChannels(time, pose, _model->ChannelsReadByGameplay(*clip));
    else
        clip->Sample(time, pose);
}

void Animator::ApplyPose() {
    // Searched again only when the hierarchy changed since a search that found nothing.
    if (!_model && _modelSearchVersion != Transform::HierarchyVersion()) {
        _modelSearchVersion = Transform::HierarchyVersion();
        if (auto* found = gameObject().GetComponentInChildren<ModelInstance>(true)) _model = found;
    }
    if (!_model || !_model->model || _current.state < 0) return;
    // Headless runs sample, blend and apply only the nodes gameplay reads.
    const bool gameplayOnly = !Runtime::Current().options().poseEveryModelNode;
    if (gameplayOnly && !_model->HasNodesReadByGameplay()) return;
    SamplePlaying(_current, _pose, gameplayOnly);
    if (_inTransition) {
        SamplePlaying(_next, _fadeInPose, gameplayOnly);
        const float weight = TransitionWeight();
        if (gameplayOnly) {
            for (int i : _model->NodesReadByGameplay())
                if (static_cast<size_t>(i) < _pose.size()) BlendNode(_pose[i], _fadeInPose[i], weight);
        } else {
            for (size_t i = 0; i < _pose.size(); ++i) BlendNode(_pose[i], _fadeInPose[i], weight);
        }
    }
    _model->ApplyPose(_pose, gameplayOnly);
}

}  // namespace Engine
