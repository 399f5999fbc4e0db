// The meeting point of level management: the active level loader, level database and progression
// manager register here during start-up, and everything else finds them through Instance().
#pragma once

#include <string_view>

#include "engine/core/Exception.h"
#include "engine/core/Required.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/loaders/ILevelLoader.h"

namespace Quillfen::Vessant::Common::LevelManagement {

class ProgressionManager;

class LevelServiceLocator final : public ModuleManagement::SingletonModule<LevelServiceLocator> {
public:
    static constexpr std::string_view TypeName = "LevelServiceLocator";
    static constexpr std::string_view MenuName = "Quillfen/LevelServiceLocator";

    // Empty (null) until the owner registers: the loader and the progression manager in the first
    // start-up pass, the database in the second.
    Loaders::ILevelLoader* ActiveLoader() const { return _activeLoader; }
    Databases::ILevelDatabase* ActiveDatabase() const { return _activeDatabase; }
    LevelManagement::ProgressionManager* ActiveProgressionManager() const {
        return _activeProgressionManager;
    }

    // For the framework's own modules. The same object again is ignored with a warning; a second object
    // raises VessantCommonException.
    void RegisterActiveLoader(Loaders::ILevelLoader* loader);
    void RegisterActiveDatabase(Databases::ILevelDatabase* database);
    void RegisterActiveProgressionManager(LevelManagement::ProgressionManager* progressionManager);

private:
    Loaders::ILevelLoader* _activeLoader = nullptr;
    Databases::ILevelDatabase* _activeDatabase = nullptr;
    LevelManagement::ProgressionManager* _activeProgressionManager = nullptr;
};

// The object a filled slot names; an empty slot is the platform's null-reference error.
using Engine::Required;

}  // namespace Quillfen::Vessant::Common::LevelManagement
