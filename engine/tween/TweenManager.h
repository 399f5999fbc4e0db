// The subsystem that owns every tween and advances the playing ones in frame step 8, by game time or,
// for tweens that ignore the time scale, by unscaled time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/runtime/Subsystem.h"
#include "engine/tween/Tween.h"

namespace Engine {

class TweenManager final : public Subsystem {
public:
    TweenManager();
    ~TweenManager() override;

    void AdvanceTweens() override;
    // Tweens die with the runtime without callbacks: their objects are gone.
    void Shutdown() override;

    // Advances every top-level playing tween by one frame. Tweens made during the step begin next frame.
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Makes a tween owned by the manager; it plays from the next advance.
    template <typename T, typename... Args>
    T& Create(Args&&... args) {
        auto tween = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T& made = *tween;
        _tweens.push_back(std::move(tween));
        return made;
    }
    // Hands a top-level tween over to a sequence; empty when the manager does not hold it.
    std::unique_ptr<Tween> Release(Tween& tween);

    // Operations on the live top-level tweens of a target; each returns how many tweens it reached.
    int Kill(const Object* target, bool complete = false);
    int Complete(const Object* target);
    int Rewind(const Object* target);
    int Pause(const Object* target);
    int Play(const Object* target);
    int Restart(const Object* target);
    bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false) const;
    int KillAll(bool complete = false);
    // Live top-level tweens (sequences count once, with what they hold).
    size_t ActiveCount() const;

private:
    template <typename F>
    int ForTarget(const Object* target, F&& operation);
    void Compact();

    std::vector<std::unique_ptr<Tween>> _tweens;  // in creation order; null once handed to a sequence
    int _advancing = 0;
};

}  // namespace Engine
