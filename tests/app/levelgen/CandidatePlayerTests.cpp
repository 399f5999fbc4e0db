// A generated level is kept only when the autopilot wins it in every seed of play: its figures are the
// means over those plays, and a candidate it does not win is rejected with the reason in a line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <numeric>
#include <sstream>

#include "app/levelgen/CandidatePlayer.h"
#include "app/levelgen/LevelGenerator.h"

namespace {

namespace LG = App::LevelGen;
using Json = nlohmann::json;

TEST(CandidatePlay, AKeptLevelWasWonInEverySeedOfPlayAndCarriesItsMeanFigures) {
    std::ostringstream log;
    const auto level =
        LG::GenerateAndPlayLevel({4, 0.3, LG::LevelStyle::Normal, "Played"}, QUILLFEN_SOURCE_ASSETS, log);
    ASSERT_TRUE(level.has_value()) << log.str();
    const LG::PlayFigures& figures = level->figures;
    EXPECT_EQ(figures.plays, LG::kPlaySeeds);
    EXPECT_GT(figures.seconds, 0);
    EXPECT_GE(figures.place, 1);
    EXPECT_LE(figures.place, 1 + static_cast<double>(level->layout.rivals.size()));
    // Every bridge block was a log the player picked up.
    const int blocks = std::accumulate(level->layout.gapBlocks.begin(), level->layout.gapBlocks.end(), 0);
    EXPECT_GE(figures.logs, blocks);
}

TEST(CandidatePlay, ACandidateTheAutopilotDoesNotWinIsRejectedWithItsReasonAndTheNextIsPlayed) {
    // The first candidate loses every tree: no wood, no bridge, no win.
    int calls = 0;
    const LG::CandidatePlay play = [&](LG::GeneratedLevel& level) {
        Json document = level.document;
        if (calls++ == 0)
            for (Json& child : document["children"])
                if (child.value("id", "") == "trees") child["children"] = Json::array();
        return LG::PlayCandidate(document, QUILLFEN_SOURCE_ASSETS, 1, level.figures);
    };
    const LG::TemplateCheck check = [](const Json& document, const std::string& name) {
        return LG::CheckLevelTemplateAlone(document, name, QUILLFEN_SOURCE_ASSETS);
    };
    std::ostringstream log;
    const auto level = LG::GenerateLevel({5, 0.2, LG::LevelStyle::Normal, "Unwinnable"}, log, 4, check, play);
    ASSERT_TRUE(level.has_value()) << log.str();
    EXPECT_EQ(level->layout.seed, 6u);
    EXPECT_EQ(level->figures.plays, 1);
    EXPECT_EQ(log.str(), "candidate seed 5 rejected: Unwinnable: play seed 1: not won within 240 seconds\n");
}

}  // namespace
