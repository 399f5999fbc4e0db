// The kind-independent view of a level loader, reached through LevelServiceLocator::ActiveLoader() by code
// that does not know whether levels are templates or scenes. No load operation waits for the load.
#pragma once

#include <optional>

#include "framework/levels/loaders/LoaderSettings.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;

    virtual Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const = 0;
    virtual Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const = 0;
    // True from the first step of a load until its last.
    virtual bool IsLoading() const = 0;
    virtual bool IsInRandomLevelMode() const = 0;
    virtual int VirtualCurrentLevelIndex() const = 0;
    virtual int CurrentLevelIndex() const = 0;
    virtual bool HasFirstLevelOfTheSessionLoaded() const = 0;

    // First level, next level or reload, as the progression state calls for.
    virtual void SmartLoad() = 0;
    // The first level of the run, after the last completed one (or the saved random pick).
    virtual void LoadFirstLevel() = 0;
    virtual void ReloadCurrentLevel() = 0;
    virtual void LoadNextLevel() = 0;
    // Without isReload the load is a reload exactly when the index equals CurrentLevelIndex().
    virtual void LoadLevelWithIndex(int levelIndex, std::optional<bool> isReload = std::nullopt) = 0;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
