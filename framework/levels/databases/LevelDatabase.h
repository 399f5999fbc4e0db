// The generic base of the level databases: a single-instance module holding the records of one level
// kind in an editor-set array whose order is the linear play order. It checks its content in Init and
// becomes the locator's active database in InitSecondPass.
//
//   class PrefabLevelDatabase final : public LevelDatabase<PrefabLevelDatabase, PrefabLevel> { ... };
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/services/Log.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/core/utility/FormattedName.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/ILevelDatabase.h"

namespace Quillfen::Vessant::Common::LevelManagement::Databases {

template <typename TDatabase, typename TLevel>
class LevelDatabase : public ModuleManagement::SingletonModule<TDatabase>, public ILevelDatabase {
    static_assert(std::is_base_of_v<LevelManagement::Levels::ILevel, TLevel>,
                  "a level record implements ILevel");

public:
    // "PrefabLevelDatabase"; lines written for the concrete database.
    static const std::string& FormattedDatabaseTypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<TDatabase>();
        return name;
    }
    // "PrefabLevelDatabase (base)"; every line this generic base writes starts with it.
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedDatabaseTypeName() + " (base)";
        return prefix;
    }

    int LevelCount() const override { return static_cast<int>(Levels().size()); }
    const LevelManagement::Levels::ILevel& Item(int index) const override { return GetLevelWithIndex(index); }
    // The concrete records, in play order.
    virtual const std::vector<TLevel>& Levels() const = 0;

    // The record at `currentLevelIndex`; Engine::IndexOutOfRangeError outside 0..LevelCount-1.
    const TLevel& GetLevelWithIndex(int currentLevelIndex) const {
        const std::vector<TLevel>& levels = Levels();
        if (currentLevelIndex < 0 || static_cast<size_t>(currentLevelIndex) >= levels.size())
            throw Engine::IndexOutOfRangeError();
        return levels[static_cast<size_t>(currentLevelIndex)];
    }

    // An empty database is reported, not raised: start-up goes on, and the loader refuses to load.
    void Init() override {
        ModuleManagement::SingletonModule<TDatabase>::Init();
        if (LevelCount() > 0) return;
        Engine::Log::Error(fmt::format(
            "{0}: Level count is {1}. Did you forget to register your levels on the level database?",
            FormattedBaseLogPrefix(), LevelCount()));
    }

    // Registration waits for the second pass, so the locator may stand anywhere in the registry.
    void InitSecondPass() override {
        ModuleManagement::SingletonModule<TDatabase>::InitSecondPass();
        LevelServiceLocator::Instance()->RegisterActiveDatabase(this);
    }

protected:
    // Authored data fills the records; no run-time code replaces them.
    virtual void SetLevels(std::vector<TLevel> levels) = 0;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Databases
