// A curve of keyframes (time, value, in and out tangents) evaluated as cubic Hermite segments and held
// at the end values outside its time range. Authored as {"keys": [{"time", "value", "inTangent",
// "outTangent"}, ...]}; tweens take it as a custom ease.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/data/Reflector.h"

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
    void Reflect(Reflector& r);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The value at `time`; 0 for a curve without keys, the first or last value outside the keys' range.
    float Evaluate(float time) const;
    float operator()(float time) const { return Evaluate(time); }

    const std::vector<Keyframe>& keys() const { return _keys; }
    // Keeps the keys sorted by time; returns the index of the added key.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    int length() const { return static_cast<int>(_keys.size()); }

    bool operator==(const AnimationCurve&) const = default;
    void Reflect(Reflector& r);

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
