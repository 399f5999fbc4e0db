// Announced on the event bus at each of the four moments of the splash sequence.
#pragma once

#include "framework/core/utility/ObjectSummary.h"
#include "framework/presentation/splash/SplashScreenTypes.h"

namespace Quillfen::Vessant::Common::SplashScreen::Events {

class SplashScreenLifetimeEvent {
public:
    explicit SplashScreenLifetimeEvent(SplashScreenLifetimeStage lifetimeStage)
        : _lifetimeStage(lifetimeStage) {}

    SplashScreenLifetimeStage LifetimeStage() const { return _lifetimeStage; }

    void ListMembers(Utility::MemberSummary& s) const { s.Member("LifetimeStage", LifetimeStage()); }

private:
    SplashScreenLifetimeStage _lifetimeStage;
};

}  // namespace Quillfen::Vessant::Common::SplashScreen::Events
