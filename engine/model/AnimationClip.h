// An animation of a model: channels that move its nodes' translation, rotation or scale over time,
// sampled with step, linear or cubic-spline interpolation as glTF defines them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Text.h"

namespace Engine {

enum class AnimationPath { Translation, Rotation, Scale };
enum class AnimationInterpolation { Step, Linear, CubicSpline };

// A node's local pose.
struct NodePose {
    Vector3 translation{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
};

struct AnimationChannel {
    int node = -1;
    AnimationPath path = AnimationPath::Translation;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<float> times;  // ascending, seconds
    // Per key 3 floats (translation, scale) or 4 (rotation x, y, z, w); cubic splines hold three such
    // values per key: in-tangent, value, out-tangent.
    std::vector<float> values;

    // The value at `time`, clamped to the first and last key. Rotations come back normalised.
    Vector4 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float duration = 0;  // the last key time over all channels
    std::vector<AnimationChannel> channels;

    // Writes every channel's value at `time` into `poses` (indexed by node); nodes without a channel keep
    // what they had.
    void Sample(float time, std::vector<NodePose>& poses) const;
    // The same for the listed channels only (indices into `channels`).
    void SampleChannels(float time, std::vector<NodePose>& poses, const std::vector<int>& which) const;
};

}  // namespace Engine

ENGINE_ENUM(Engine::AnimationPath, Translation, Rotation, Scale)
ENGINE_ENUM(Engine::AnimationInterpolation, Step, Linear, CubicSpline)
