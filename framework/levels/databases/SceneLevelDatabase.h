// The level database of scene levels.
#pragma once

#include <string_view>
#include <vector>

#include "framework/levels/databases/LevelDatabase.h"
#include "framework/levels/records/SceneLevel.h"

namespace Quillfen::Vessant::Common::LevelManagement::Databases {

// Adds the record array to the generic base, which reads it through Levels() for every lookup and
// for the empty check in Init.
class SceneLevelDatabase final : public LevelDatabase<SceneLevelDatabase, Levels::SceneLevel> {
public:
    static constexpr std::string_view TypeName = "SceneLevelDatabase";
    static constexpr std::string_view MenuName = "Quillfen/SceneLevelDatabase";

    // Returned by reference, so the records that the base hands out live in this vector and last
    // only as long as its content is unchanged.
    const std::vector<Levels::SceneLevel>& Levels() const override { return _levels; }
    void Reflect(Engine::Reflector& r) override { r.Field("Levels", _levels); }

protected:
    void SetLevels(std::vector<Levels::SceneLevel> levels) override { _levels = std::move(levels); }

private:
    // Empty until authored data fills it, never absent.
    std::vector<Levels::SceneLevel> _levels;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Databases
