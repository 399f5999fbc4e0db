/*
 * Evaluates animation curves at a point in time and writes the results into an array of node
 * poses. A clip passes its channels to Write, which samples the channel and stores the value in
 * the one pose field the channel's path names. Sampling finds the two keys around the time and
 * blends them. Nothing is cached between calls, so times can be asked for in any order.
 */
#include "engine/model/AnimationClip.h"

#include <algorithm>

namespace Engine {

namespace {

int Width(AnimationPath path) {
    return path == AnimationPath::Rotation ? 4 : 3;
}

// The caller must make sure that `width` floats exist from `at` on; nothing is checked here.
Vector4 Read(const std::vector<float>& values, size_t at, int width) {
    const float* v = values.data() + at;
    return width == 4 ? Vector4(v[0], v[1], v[2], v[3]) : Vector4(v[0], v[1], v[2], 0);
}

// Blending can leave a quaternion with a length other than 1, so rotations are rescaled. One of
// length zero has no direction and becomes the identity.
Vector4 Finish(Vector4 v, AnimationPath path) {
    if (path != AnimationPath::Rotation) return v;
    float length = glm::length(v);
    return length > 0 ? v / length : Vector4(0, 0, 0, 1);
}

}  // namespace

Vector4 AnimationChannel::Sample(float time) const {
    const int width = Width(path);
    const bool cubic = interpolation == AnimationInterpolation::CubicSpline;
    // A cubic rotation takes 12 floats a key: key 2 has its in-tangent at 24 to 27, its value at
    // 28 to 31 and its out-tangent at 32 to 35.
    const size_t stride = static_cast<size_t>(width) * (cubic ? 3 : 1);
    const size_t valueOffset = cubic ? width : 0;  // a cubic key's value sits after its in-tangent
    if (times.empty()) return Vector4(0, 0, 0, path == AnimationPath::Rotation ? 1 : 0);
    auto value = [&](size_t key) { return Read(values, key * stride + valueOffset, width); };
    if (time <= times.front()) return Finish(value(0), path);
    if (time >= times.back()) return Finish(value(times.size() - 1), path);

    // For a time strictly between the first and last key, upper_bound gives the first key later
    // than it, so both `key` and `next` exist. A time exactly on a key makes that key `key`, with
    // t = 0.
    const size_t next =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t key = next - 1;
    const float span = times[next] - times[key];
    const float t = span > 0 ? (time - times[key]) / span : 0;
    switch (interpolation) {
        case AnimationInterpolation::Step:
            return Finish(value(key), path);
        case AnimationInterpolation::Linear: {
            Vector4 a = value(key), b = value(next);
            if (path == AnimationPath::Rotation) {
                // The channel stores x, y, z, w while the Quaternion constructor takes w first.
                // slerp takes the shorter way round when the two keys have opposite signs.
                Quaternion qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
                Quaternion q = glm::slerp(qa, qb, t);
                return Finish(Vector4(q.x, q.y, q.z, q.w), path);
            }
            // With keys at 1 s and 3 s holding x = 2 and x = 6, time 1.5 gives t = 0.25 and x = 3.
            return a + (b - a) * t;
        }
        case AnimationInterpolation::CubicSpline: {
            const Vector4 p0 = value(key), p1 = value(next);
            // Tangents are stored per second, while the Hermite weights below work on t from 0 to
            // 1, so both are scaled by the key distance.
            const Vector4 m0 = Read(values, key * stride + 2 * width, width) * span;  // out-tangent of key
            const Vector4 m1 = Read(values, next * stride, width) * span;             // in-tangent of next
            const float t2 = t * t, t3 = t2 * t;
            return Finish((2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 +
                              (t3 - t2) * m1,
                          path);
        }
    }
    return Finish(value(key), path);
}

namespace {

void Write(const AnimationChannel& channel, float time, std::vector<NodePose>& poses) {
    // A channel without a target, or one for a node beyond the array, is skipped, so `poses` may
    // be shorter than the model's node list.
    if (channel.node < 0 || channel.node >= static_cast<int>(poses.size())) return;
    const Vector4 v = channel.Sample(time);
    NodePose& pose = poses[channel.node];
    switch (channel.path) {
        case AnimationPath::Translation:
            pose.translation = Vector3(v);
            break;
        case AnimationPath::Rotation:
            pose.rotation = Quaternion(v.w, v.x, v.y, v.z);
            break;
        case AnimationPath::Scale:
            pose.scale = Vector3(v);
            break;
    }
}

}  // namespace

void AnimationClip::Sample(float time, std::vector<NodePose>& poses) const {
    for (const AnimationChannel& channel : channels) Write(channel, time, poses);
}

void AnimationClip::SampleChannels(float time, std::vector<NodePose>& poses,
                                   const std::vector<int>& which) const {
    for (int index : which)
        if (index >= 0 && index < static_cast<int>(channels.size())) Write(channels[index], time, poses);
}

}  // namespace Engine
