// Member summaries of the debug menu events for the event bus log.
#include "framework/presentation/debug/DebugMenuEvents.h"

#include "engine/core/Text.h"
#include "framework/presentation/debug/DebugMenu.h"

namespace Quillfen::Vessant::Common {

void DebugMenuOpenedEvent::ListMembers(Utility::MemberSummary& s) const {
    s.Member("DebugMenu", Engine::ToText(static_cast<const Engine::Object*>(DebugMenu)));
}

void DebugMenuClosedEvent::ListMembers(Utility::MemberSummary& s) const {
    s.Member("DebugMenu", Engine::ToText(static_cast<const Engine::Object*>(DebugMenu)));
}

}  // namespace Quillfen::Vessant::Common
