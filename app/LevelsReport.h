// `quillfen levels report`: each shipped level's make-up (type, islands, gaps, rivals) and how the
// autopilot fares in it over a number of play seeds, then the curve: the median time, the slowest level
// against it, and how often the player finishes first early and late in the list.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace App {

// 0 when the autopilot won every level in every seed; a line per level and the summary on `out`.
int RunLevelsReport(int seeds, const std::vector<std::filesystem::path>& assetRoots, std::ostream& out);

}  // namespace App
