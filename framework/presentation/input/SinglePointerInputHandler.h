// Follows one pointer at a time over the screen area the component sits on, from its down to its up;
// other pointers that go down meanwhile are ignored for their whole life. Subclasses receive the followed
// pointer's down, drags and up.
#pragma once

#include <climits>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Quillfen::Common::Input {

class SinglePointerInputHandler : public Engine::Behaviour,
                                  public Engine::IPointerDownHandler,
                                  public Engine::IDragHandler,
                                  public Engine::IPointerUpHandler {
public:
    // No pointer is held.
    static constexpr int NullPointerID = INT_MIN;

    // True while a pointer is held.
    bool Input() const { return _pointerId != NullPointerID; }

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnDrag(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

    // Disabling while a pointer is held ends the gesture: the up path runs with a record of the held
    // pointer whose positions are zero.
    void OnDisable() override;

protected:
    virtual void OnSinglePointerDown(const Engine::PointerEventData& eventData) = 0;
    virtual void OnSinglePointerDrag(const Engine::PointerEventData& eventData) = 0;
    virtual void OnSinglePointerUp(const Engine::PointerEventData& eventData) = 0;

private:
    int _pointerId = NullPointerID;
};

}  // namespace Quillfen::Common::Input
