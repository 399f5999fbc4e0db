// Generates a level template from a seed and a difficulty and keeps only a candidate that holds every
// level invariant: a rejected candidate is reported in a line and the next seed is tried.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/levelgen/LevelLayout.h"

namespace App::LevelGen {

// The faults of a level template (see ValidateLevel); a template that cannot be built gives its error.
// Needs a started runtime whose assets hold the nested templates.
std::vector<std::string> CheckLevelTemplate(const nlohmann::json& document, const std::string& name);

struct GeneratedLevel {
    LevelLayout layout;
    nlohmann::json document;
};

using TemplateCheck = std::vector<std::string> (*)(const nlohmann::json&, const std::string&);

// Tries `seed`, then seed + 1 and so on, up to `candidates` seeds; each rejected one prints
// "candidate seed N rejected: <first fault>" on `log`. Nothing when every candidate was rejected.
std::optional<GeneratedLevel> GenerateLevel(std::uint32_t seed, double difficulty, const std::string& name,
                                            std::ostream& log, int candidates = 16,
                                            TemplateCheck check = &CheckLevelTemplate);

// One line of figures: islands and their shapes, gaps, the longest gap, trees, chests, rivals.
std::string Describe(const LevelLayout& layout);

}  // namespace App::LevelGen
