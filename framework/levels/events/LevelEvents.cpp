// Constructors and factories of the level event records.
#include "framework/core/utility/TextExtensions.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/events/LevelLoadCompletedEvent.h"
#include "framework/levels/events/LevelStartEvent.h"

namespace Quillfen::Vessant::Common {

// Needs a registered loader; an empty slot raises the null-reference error before any event is
// built.
LevelStartEvent LevelStartEvent::CurrentLevel() {
    const LevelManagement::Loaders::ILevelLoader& loader =
        LevelManagement::Required(LevelManagement::LevelServiceLocator::Instance()->ActiveLoader());
    // Both indices are read now and copied into the event, so a later load does not change an
    // event already made. Whatever the loader reports is taken without a check.
    const int levelIndex = loader.CurrentLevelIndex();
    const int virtualIndex = loader.VirtualCurrentLevelIndex();
    return LevelStartEvent(levelIndex, virtualIndex);
}

namespace LevelManagement::Events {

// The name is built from the index after the load, so loading index 4 gives "Level_4". It uses the
// parameter, not the member, and so does not depend on the order of member initialization.
LevelLoadCompletedEvent::LevelLoadCompletedEvent(int currentLevelIndexBeforeLoad,
                                                 int currentLevelIndexAfterLoad, bool isReload,
                                                 int virtualLevelIndexBeforeLoad,
                                                 int virtualLevelIndexAfterLoad)
    : _currentLevelIndexBeforeLoad(currentLevelIndexBeforeLoad),
      _currentLevelIndexAfterLoad(currentLevelIndexAfterLoad),
      _isReload(isReload),
      _virtualLevelIndexBeforeLoad(virtualLevelIndexBeforeLoad),
      _virtualLevelIndexAfterLoad(virtualLevelIndexAfterLoad),
      _currentLevelNameAfterLoad(Utility::Utils::GetLevelName(currentLevelIndexAfterLoad)) {}

}  // namespace LevelManagement::Events

}  // namespace Quillfen::Vessant::Common
