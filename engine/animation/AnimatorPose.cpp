// The animator's posing: the playing states' clips sampled into the animated model's nodes, cross-faded
// during a timed transition. Runs that draw nothing pose only the nodes gameplay reads (attachment points).
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/model/ModelInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

void Blend(std::vector<NodePose>& into, const std::vector<NodePose>& other, float weight,
           const std::vector<bool>* only) {
    for (size_t i = 0; i < into.size(); ++i) {
        if (only && (i >= only->size() || !(*only)[i])) continue;
        into[i].translation = glm::mix(into[i].translation, other[i].translation, weight);
        into[i].rotation = glm::slerp(into[i].rotation, other[i].rotation, weight);
        into[i].scale = glm::mix(into[i].scale, other[i].scale, weight);
    }
}

}  // namespace

// A state without a clip holds the model's rest pose. With `only`, just the nodes it marks are sampled.
void Animator::SamplePlaying(const Playing& playing, std::vector<NodePose>& pose,
                             const std::vector<bool>* only) const {
    _model->RestPose(pose);
    const AnimatorState& state = _bound->states[playing.state];
    const AnimationClip* clip = state.clip.empty() ? nullptr : _model->model->FindClip(state.clip);
    if (!clip) return;
    double normalized = Normalized(playing);
    normalized = state.loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0);
    clip->Sample(static_cast<float>(normalized * clip->duration), pose, only);
}

void Animator::ApplyPose() {
    // Searched again only when the hierarchy changed since a search that found nothing.
    if (!_model && _modelSearchVersion != Transform::HierarchyVersion()) {
        _modelSearchVersion = Transform::HierarchyVersion();
        if (auto* found = gameObject().GetComponentInChildren<ModelInstance>(true)) _model = found;
    }
    if (!_model || !_model->model || _current.state < 0) return;
    const bool gameplayOnly = !Runtime::Current().options().poseEveryModelNode;
    if (gameplayOnly && !_model->HasNodesReadByGameplay()) return;
    // Headless runs sample and blend only the nodes they apply.
    const std::vector<bool>* only = gameplayOnly ? &_model->NodesReadByGameplay() : nullptr;
    SamplePlaying(_current, _pose, only);
    if (_inTransition) {
        SamplePlaying(_next, _fadeInPose, only);
        Blend(_pose, _fadeInPose, TransitionWeight(), only);
    }
    _model->ApplyPose(_pose, gameplayOnly);
}

}  // namespace Engine
