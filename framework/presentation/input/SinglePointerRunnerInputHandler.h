// Single-pointer runner input: tells its listeners when the followed pointer goes down, how far it has been
// dragged since (in inches of screen) and when it goes up. A listener that joins or leaves while a pointer is
// held gets the matching start or end call, so every listener sees balanced calls.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "framework/presentation/input/ISinglePointerRunnerInputListener.h"
#include "framework/presentation/input/SinglePointerInputHandler.h"

namespace Quillfen::Common::Input {

class SinglePointerRunnerInputHandler : public SinglePointerInputHandler {
public:
    // Density used when the display reports none (the baseline density of phone screens).
    static constexpr float FallbackDpi = 160;

    // OnInputStart first when a pointer is held, then the listener is appended.
    void AddListener(ISinglePointerRunnerInputListener* listener);
    // OnInputEnd first when a pointer is held, then the listener is removed.
    void RemoveListener(ISinglePointerRunnerInputListener* listener);

    // (position - press position) / the screen's dots per inch.
    static Engine::Vector2 CalculateCumulativeDrag(const Engine::PointerEventData& eventData);

    size_t ListenerCount() const { return _listeners.size(); }

protected:
    void OnSinglePointerDown(const Engine::PointerEventData& eventData) override;
    void OnSinglePointerDrag(const Engine::PointerEventData& eventData) override;
    void OnSinglePointerUp(const Engine::PointerEventData& eventData) override;

private:
    // From the last added to the first, by index, so that a listener may remove itself (or others) during
    // its call.
    template <typename F>
    void Notify(F&& call);

    std::vector<ISinglePointerRunnerInputListener*> _listeners;
};

}  // namespace Quillfen::Common::Input
