// The generic level loader of one level kind: a single-instance module that hands the kind-independent
// policy of LevelLoaderBase its typed database, the handle of the loaded level and the kind-specific steps.
// A concrete loader supplies those.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/Required.h"
#include "engine/data/Reflector.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/core/utility/FormattedName.h"
#include "framework/levels/databases/LevelDatabase.h"
#include "framework/levels/loaders/LevelLoaderBase.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

template <typename TLoader, typename TDatabase, typename TLevelInDatabase, typename TLevelRuntime>
class LevelLoader : public ModuleManagement::SingletonModule<TLoader>, public LevelLoaderBase {
    static_assert(std::is_base_of_v<Databases::LevelDatabase<TDatabase, TLevelInDatabase>, TDatabase>);

public:
    // "PrefabLevelLoader"; the concrete steps start their lines with it.
    static const std::string& FormattedLoaderTypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<TLoader>();
        return name;
    }
    // "PrefabLevelLoader (base)"; every line of the generic loader starts with it.
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedLoaderTypeName() + " (base)";
        return prefix;
    }

    // The loader's own database.
    virtual TDatabase* LevelDatabase() const = 0;
    virtual TLevelRuntime CurrentLevelRuntime() const = 0;
    const TLevelInDatabase& CurrentLevelInDatabase() const {
        return LevelDatabase()->GetLevelWithIndex(CurrentLevelIndex());
    }

    // First pass: registers as the active loader and recovers the virtual level index.
    void Init() override {
        ModuleManagement::SingletonModule<TLoader>::Init();
        RegisterAndRecoverVirtualLevelIndex();
    }

    void Reflect(Engine::Reflector& r) override { ReflectSettings(r); }

protected:
    virtual void SetCurrentLevelRuntime(TLevelRuntime runtimeLevel) = 0;

    // The steps of a load, in this order. Each receives the index and record being loaded; Unload finds the
    // level to remove through CurrentLevelRuntime(). The base's steps end at once.
    virtual Engine::Routine Prepare(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Unload(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Load(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Cleanup(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual bool IsRuntimeLevelValid(const TLevelRuntime& runtimeLevel) const = 0;

private:
    // The records of a database are its own kind, so the casts below hold.
    static const TLevelInDatabase& Typed(const Levels::ILevel& level) {
        return static_cast<const TLevelInDatabase&>(level);
    }

    const std::string& BaseLogPrefix() const final { return FormattedBaseLogPrefix(); }
    const Databases::ILevelDatabase& Database() const final { return Engine::Required(LevelDatabase()); }
    std::string DatabaseName() const final { return LevelDatabase()->path(); }
    const Engine::Object* Sender() const final { return this; }
    void KeepPreviousLevelRuntime() final { _previousLevelRuntime = CurrentLevelRuntime(); }
    bool IsPreviousLevelRuntimeValid() const final { return IsRuntimeLevelValid(_previousLevelRuntime); }
    Engine::Routine PrepareLevel(int index, const Levels::ILevel& level) final {
        return Prepare(index, Typed(level));
    }
    Engine::Routine UnloadLevel(int index, const Levels::ILevel& level) final {
        return Unload(index, Typed(level));
    }
    Engine::Routine LoadLevel(int index, const Levels::ILevel& level) final {
        return Load(index, Typed(level));
    }
    Engine::Routine CleanupLevel(int index, const Levels::ILevel& level) final {
        return Cleanup(index, Typed(level));
    }

    TLevelRuntime _previousLevelRuntime{};
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
