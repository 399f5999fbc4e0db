// The level database of template levels.
#pragma once

#include <string_view>
#include <vector>

#include "framework/levels/databases/LevelDatabase.h"
#include "framework/levels/records/PrefabLevel.h"

namespace Quillfen::Vessant::Common::LevelManagement::Databases {

// Supplies only the storage; the generic base does the counting, range checks and registration
// through Levels(). Passing its own type gives this database its own single-instance base.
class PrefabLevelDatabase final : public LevelDatabase<PrefabLevelDatabase, Levels::PrefabLevel> {
public:
    static constexpr std::string_view TypeName = "PrefabLevelDatabase";
    static constexpr std::string_view MenuName = "Quillfen/PrefabLevelDatabase";

    const std::vector<Levels::PrefabLevel>& Levels() const override { return _levels; }
    void Reflect(Engine::Reflector& r) override { r.Field("Levels", _levels); }

protected:
    // Replaces the whole array, so references obtained earlier from Item or GetLevelWithIndex no
    // longer hold.
    void SetLevels(std::vector<Levels::PrefabLevel> levels) override { _levels = std::move(levels); }

private:
    // Empty until authored data fills it, never absent.
    std::vector<Levels::PrefabLevel> _levels;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Databases
