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

    void ListMembers(Utility::MemberSummary& s) const {
        s.Member("LevelIndex", LevelIndex);
        s.Member("VirtualIndex", VirtualIndex);
    }
};

}  // namespace Quillfen::Vessant::Common
