// Generates a level template from a seed and a difficulty and keeps only a candidate that holds every
// level invariant and that the autopilot wins: a rejected candidate is reported in a line and the next
// seed is tried.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/levelgen/CandidatePlayer.h"
#include "app/levelgen/LevelLayout.h"

namespace App::LevelGen {

// The faults of a level template (see ValidateLevel); a template that cannot be built gives its error.
// Needs a started runtime whose assets hold the nested templates.
std::vector<std::string> CheckLevelTemplate(const nlohmann::json& document, const std::string& name);

// The same check in a runtime of its own, started on `assets` for it.
std::vector<std::string> CheckLevelTemplateAlone(const nlohmann::json& document, const std::string& name,
                                                 const std::filesystem::path& assets);

struct GeneratedLevel {
    LevelLayout layout;
    nlohmann::json document;
    PlayFigures figures;  // empty when the candidate was not played
};

using TemplateCheck = std::function<std::vector<std::string>(const nlohmann::json&, const std::string&)>;
// Plays a candidate that held every invariant: its fault, or nothing with its figures filled in.
using CandidatePlay = std::function<std::optional<std::string>(GeneratedLevel&)>;

struct LevelRequest {
    std::uint32_t seed = 1;
    double difficulty = 0.5;
    LevelStyle style = LevelStyle::Normal;
    std::string name;  // the level template's name
};

// Tries the request's seed, then seed + 1 and so on, up to `candidates` seeds; each rejected one prints
// "candidate seed N rejected: <first fault>" on `log`. Nothing when every candidate was rejected. Without
// `play` a candidate is only checked.
std::optional<GeneratedLevel> GenerateLevel(const LevelRequest& request, std::ostream& log,
                                            int candidates = 16,
                                            const TemplateCheck& check = &CheckLevelTemplate,
                                            const CandidatePlay& play = {});

// Checks in a runtime of its own, then plays `seeds` times on `assets`: what `levels generate` does.
std::optional<GeneratedLevel> GenerateAndPlayLevel(const LevelRequest& request,
                                                   const std::filesystem::path& assets, std::ostream& log,
                                                   int seeds = kPlaySeeds, int candidates = 16);

// One line of figures: islands and their shapes, gaps, the longest gap, trees, chests, rivals.
std::string Describe(const LevelLayout& layout);
// "mean time 41.3 s, first 2/3, mean rank 1.7, logs 25.0 over 3 plays"
std::string Describe(const PlayFigures& figures);

}  // namespace App::LevelGen
