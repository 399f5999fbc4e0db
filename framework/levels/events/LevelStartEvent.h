// Emitted by the game's play state each time a level starts to be played.
#pragma once

#include "framework/core/utility/ObjectSummary.h"

namespace Quillfen::Vessant::Common {

class LevelStartEvent {
public:
    LevelStartEvent(int levelIndex, int virtualIndex) : LevelIndex(levelIndex), VirtualIndex(virtualIndex) {}

    const int LevelIndex;
    const int VirtualIndex;

    // The active loader's current level index and virtual level index.
    static LevelStartEvent CurrentLevel();

    // The class-level property first, as a record's default text form: its full type name. The text does
    // not depend on the value, so the summary does not read the active loader (an emit without one still
    // logs).
    void ListMembers(Utility::MemberSummary& s) const {
        s.Member("CurrentLevel", Engine::FullTypeName<LevelStartEvent>());
        s.Member("LevelIndex", LevelIndex);
        s.Member("VirtualIndex", VirtualIndex);
    }
};

}  // namespace Quillfen::Vessant::Common
