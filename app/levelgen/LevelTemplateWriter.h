// Writes a generated layout as a level template: the JSON of the shipped levels, with the shared game
// flow, camera, bridge grid, enemy manager and level-end templates nested in by reference.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "app/levelgen/LevelLayout.h"

namespace App::LevelGen {

nlohmann::json WriteLevelTemplate(const LevelLayout& layout, const std::string& name);

}  // namespace App::LevelGen
