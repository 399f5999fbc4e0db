// Announced on the event bus when a debug menu is created and when it is destroyed.
#pragma once

#include "framework/core/utility/ObjectSummary.h"

namespace Quillfen::Vessant::Common {

class DebugMenu;

class DebugMenuOpenedEvent {
public:
    explicit DebugMenuOpenedEvent(Quillfen::Vessant::Common::DebugMenu* menu) : DebugMenu(menu) {}
    // The menu that was created.
    Quillfen::Vessant::Common::DebugMenu* const DebugMenu;

    void ListMembers(Utility::MemberSummary& s) const;
};

class DebugMenuClosedEvent {
public:
    explicit DebugMenuClosedEvent(Quillfen::Vessant::Common::DebugMenu* menu) : DebugMenu(menu) {}
    // The menu being destroyed; valid while the event is delivered (its tear-down is under way).
    Quillfen::Vessant::Common::DebugMenu* const DebugMenu;

    void ListMembers(Utility::MemberSummary& s) const;
};

}  // namespace Quillfen::Vessant::Common
