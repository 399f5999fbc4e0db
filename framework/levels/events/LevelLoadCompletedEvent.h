// Emitted by the level loader at the end of every load, after its clean-up step; carries the same five
// values as LevelLoadStartedEvent and the loaded level's name.
#pragma once

#include <string>

#include "framework/core/utility/ObjectSummary.h"

namespace Quillfen::Vessant::Common::LevelManagement::Events {

class LevelLoadCompletedEvent {
public:
    LevelLoadCompletedEvent(int currentLevelIndexBeforeLoad, int currentLevelIndexAfterLoad, bool isReload,
                            int virtualLevelIndexBeforeLoad, int virtualLevelIndexAfterLoad);

    int CurrentLevelIndexBeforeLoad() const { return _currentLevelIndexBeforeLoad; }
    int CurrentLevelIndexAfterLoad() const { return _currentLevelIndexAfterLoad; }
    bool IsReload() const { return _isReload; }
    int VirtualLevelIndexBeforeLoad() const { return _virtualLevelIndexBeforeLoad; }
    int VirtualLevelIndexAfterLoad() const { return _virtualLevelIndexAfterLoad; }
    // "Level_{index}" with the 0-based database index loaded.
    const std::string& CurrentLevelNameAfterLoad() const { return _currentLevelNameAfterLoad; }

    void ListMembers(Utility::MemberSummary& s) const {
        s.Member("CurrentLevelIndexBeforeLoad", _currentLevelIndexBeforeLoad);
        s.Member("CurrentLevelIndexAfterLoad", _currentLevelIndexAfterLoad);
        s.Member("IsReload", _isReload);
        s.Member("VirtualLevelIndexBeforeLoad", _virtualLevelIndexBeforeLoad);
        s.Member("VirtualLevelIndexAfterLoad", _virtualLevelIndexAfterLoad);
        s.Member("CurrentLevelNameAfterLoad", _currentLevelNameAfterLoad);
    }

private:
    int _currentLevelIndexBeforeLoad;
    int _currentLevelIndexAfterLoad;
    bool _isReload;
    int _virtualLevelIndexBeforeLoad;
    int _virtualLevelIndexAfterLoad;
    std::string _currentLevelNameAfterLoad;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Events
