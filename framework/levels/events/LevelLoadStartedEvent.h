// Emitted by the level loader at the start of every load, before its first kind-specific step.
#pragma once

#include "framework/core/utility/ObjectSummary.h"

namespace Quillfen::Vessant::Common::LevelManagement::Events {

// Describes the step from one level to the next as before and after pairs, one for the database
// index and one for the virtual index.
class LevelLoadStartedEvent {
public:
    // Stores the values as given, without checking or deriving them, so the emitter must work out
    // the indices after the load. Mind the argument order: the flag sits between the two pairs,
    // and since int and bool convert to each other, swapped arguments still compile.
    LevelLoadStartedEvent(int currentLevelIndexBeforeLoad, int currentLevelIndexAfterLoad, bool isReload,
                          int virtualLevelIndexBeforeLoad, int virtualLevelIndexAfterLoad)
        : _currentLevelIndexBeforeLoad(currentLevelIndexBeforeLoad),
          _currentLevelIndexAfterLoad(currentLevelIndexAfterLoad),
          _isReload(isReload),
          _virtualLevelIndexBeforeLoad(virtualLevelIndexBeforeLoad),
          _virtualLevelIndexAfterLoad(virtualLevelIndexAfterLoad) {}

    // -1 for the first load of the run.
    int CurrentLevelIndexBeforeLoad() const { return _currentLevelIndexBeforeLoad; }
    int CurrentLevelIndexAfterLoad() const { return _currentLevelIndexAfterLoad; }
    // Tells a reload from an advance: virtual indices 3 and 3 belong to a reload, 3 and 4 to a
    // move onward.
    bool IsReload() const { return _isReload; }
    int VirtualLevelIndexBeforeLoad() const { return _virtualLevelIndexBeforeLoad; }
    // Before + 1, or unchanged for a reload.
    int VirtualLevelIndexAfterLoad() const { return _virtualLevelIndexAfterLoad; }

    // Names match the getters, so a summary reads like the event's interface.
    void ListMembers(Utility::MemberSummary& s) const {
        s.Member("CurrentLevelIndexBeforeLoad", _currentLevelIndexBeforeLoad);
        s.Member("CurrentLevelIndexAfterLoad", _currentLevelIndexAfterLoad);
        s.Member("IsReload", _isReload);
        s.Member("VirtualLevelIndexBeforeLoad", _virtualLevelIndexBeforeLoad);
        s.Member("VirtualLevelIndexAfterLoad", _virtualLevelIndexAfterLoad);
    }

private:
    int _currentLevelIndexBeforeLoad;
    int _currentLevelIndexAfterLoad;
    bool _isReload;
    int _virtualLevelIndexBeforeLoad;
    int _virtualLevelIndexAfterLoad;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Events
