// `quillfen levels report` over a database of two shipped levels: one line per level with its make-up
// and the autopilot's figures over the seeds, then the curve's summary.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/LevelsReport.h"
#include "app/TextLines.h"

namespace {

using AppTests::Lines;

TEST(LevelsReport, EachLevelGetsItsMakeUpAndFiguresThenTheCurveIsSummed) {
    std::ostringstream out;
    const std::vector<std::filesystem::path> roots = {QUILLFEN_TEST_FIXTURES "/app/report",
                                                      QUILLFEN_SOURCE_ASSETS};
    ASSERT_EQ(App::RunLevelsReport(2, roots, out), 0) << out.str();
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 5u) << out.str();
    EXPECT_EQ(lines[0].rfind(
                  "level 0 Tutorial: type Tutorial, 2 islands, gaps 2, 0 rivals; won 2/2, mean time ", 0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(", first 2/2, mean rank 1.0, logs "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("level 1 Meadow: type Normal, 3 islands, gaps 3/3, 1 rivals; won 2/2, ", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("median time ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("; slowest level 1 Meadow at "), std::string::npos) << lines[2];
    EXPECT_EQ(lines[4], "2 levels over 2 seeds: every play won in time");
}

}  // namespace
