// A tween made of tweens and callbacks placed on one timeline. Its duration is its longest track;
// nested tweens take their start values when the timeline first reaches them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace Engine {

class TweenSequence final : public Tween {
public:
    TweenSequence();
    ~TweenSequence() override;

    // Each takes a tween that has not started and is in no other sequence; the sequence owns it from
    // then on (its own autoplay, time-scale and speed-based options no longer apply). A sequence
    // cannot change once it has started.
    // At the end of the timeline.
    TweenSequence& Append(Tween& tween);
    // At the same time as the last thing added (tween, callback or interval).
    TweenSequence& Join(Tween& tween);
    // At `time` seconds into the timeline.
    TweenSequence& Insert(float time, Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float time, std::function<void()> callback);

    size_t ItemCount() const { return _items.size(); }

protected:
    void ApplyPosition(double position) override;
    void RestartLoop() override;
    void RewindValues() override;
    bool ShowsEveryLoop() const override { return true; }
    void KillSilently() override;

private:
    struct Item {
        double start = 0;
        double length = 0;             // the nested tween's delay and loops included
        std::unique_ptr<Tween> tween;  // empty for callbacks
        std::function<void()> callback;
        double shown = -1;  // last position shown, -1 before the timeline reached it
    };

    bool CanChange(const char* operation) const;
    void Add(double start, Tween& tween);
    void AddCallback(double start, std::function<void()> callback);
    void Place(Item item);
    // Moves the timeline between two positions, showing every nested tween on the way and, when
    // `fire`, calling each callback whose time is reached (in either direction).
    void MoveTimeline(double from, double to, bool fire);
    void Show(Item& item, double time);

    std::vector<Item> _items;  // by start time, then in the order added
    double _lastStart = 0;
    double _position;  // the timeline position shown last
};

}  // namespace Engine
