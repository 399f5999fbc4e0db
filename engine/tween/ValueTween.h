// A tween of any float or Vector3 value reached through a getter and a setter.
#pragma once

#include <cmath>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

template <typename T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _endValue(end) {}

protected:
    // The end is settled here and not in the constructor because a relative one needs the start
    // value: from 2 with an end value of 3 it is 5, otherwise 3. Without a getter the start is
    // T{}.
    void Startup() override {
        _start = _getter ? _getter() : T{};
        _end = relative() ? _start + _endValue : _endValue;
    }
    // At exactly 1 the stored end is used, as the formula could miss it by a rounding error. From
    // 2 to 5, 0.5 gives 3.5, or 4 when snapping.
    void ApplyProgress(float eased) override {
        T value = eased == 1 ? _end : _start + (_end - _start) * eased;
        if (snapping()) value = Round(value);
        if (_setter) _setter(value);
    }
    // Reads both ends, so it means something only after Startup.
    float Distance() const override {
        if constexpr (std::is_same_v<T, float>)
            return std::abs(_end - _start);
        else
            return glm::length(_end - _start);
    }

private:
    static float Round(float value) { return std::round(value); }
    static Vector3 Round(const Vector3& value) { return glm::round(value); }

    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _endValue;
    T _start{}, _end{};
};

}  // namespace Engine
