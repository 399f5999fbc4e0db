/*
 * Stores keyframes sorted by time and interpolates between neighbours. The binary searches in
 * Evaluate and AddKey rely on that order, so the constructors and Reflect sort, while AddKey
 * inserts at the right place.
 */
#include "engine/data/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Keyframe::Reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("value", value);
    r.Field("inTangent", inTangent);
    r.Field("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) {
    Sort();
}
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope a division by zero.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // With both inner tangents equal to the slope the cubic becomes a line: for (0, 0) to (2, 4)
    // the slope is 2, and time 1 gives 0.5 + 2 - 0.5 = 2.
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    // A number that passes both tests lies strictly between the first and last key, so the search
    // finds a key that has another before it.
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The segment [a, b] with a.time <= time < b.time.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    // An infinite tangent steps: the segment holds its start value.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are value per unit of time, while s runs from 0 to 1, so each is scaled by the
    // span.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key goes after those of equal time: adding time 1 to 0, 1, 1, 2 returns index 3.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) throw IndexOutOfRangeError();
    _keys.erase(_keys.begin() + index);
}

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep their given order; Evaluate then starts the following
    // segment from the last of them.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::Reflect(Reflector& r) {
    r.Field("keys", _keys);
    // Authored keys may come in any order.
    if (r.reading()) Sort();
}

}  // namespace Engine
