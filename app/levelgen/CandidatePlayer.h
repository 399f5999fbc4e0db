// Plays a generated level headless with the autopilot before it is kept: each play runs the whole game in
// a fresh runtime whose level database holds only that level.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "app/LevelPlayer.h"

namespace App::LevelGen {

constexpr int kPlaySeeds = 3;

using App::PlayFigures;

// Plays `document` with the play seeds 1 to `seeds`; the first fault ("play seed 2: not won within 240
// seconds"), or nothing when every play was won in time and `figures` holds their means.
std::optional<std::string> PlayCandidate(const nlohmann::json& document, const std::filesystem::path& assets,
                                         int seeds, PlayFigures& figures);

}  // namespace App::LevelGen
