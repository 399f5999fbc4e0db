// Race places as the success screen and the race badge show them: ordinal texts and medal colours.
#include <gtest/gtest.h>

#include "game/ui/PlaceLabel.h"

namespace {

using Quillfen::Game::UI::PlaceColor;
using Quillfen::Game::UI::PlaceLabel;

// The last digit picks the suffix, except that 11, 12 and 13 take "th". The last two digits decide
// this, so 111 and 112 take "th" too while 101 is "101st".
TEST(PlaceLabel, PlacesReadAsEnglishOrdinals) {
    struct Case {
        int place;
        const char* label;
    };
    const Case cases[] = {{1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},    {10, "10th"},
                          {11, "11th"}, {12, "12th"},   {13, "13th"},   {21, "21st"},  {22, "22nd"},
                          {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
    for (const auto& c : cases) EXPECT_EQ(PlaceLabel(c.place), c.label) << c.place;
}

TEST(PlaceLabel, TheFirstThreeWearGoldSilverAndBronzeAndTheRestWhite) {
    const Engine::Color gold = PlaceColor(1), silver = PlaceColor(2), bronze = PlaceColor(3);
    // Medal colours are checked by the relation between channels rather than by exact values, so
    // shades can be tuned within these margins.
    EXPECT_GT(gold.r, gold.b + 0.5f) << "yellow";
    EXPECT_NEAR(silver.r, silver.b, 0.1f) << "grey";
    EXPECT_GT(bronze.r, bronze.g + 0.2f) << "brown";
    EXPECT_NE(gold, silver);
    EXPECT_NE(silver, bronze);
    // From fourth place on the colour is exactly opaque white.
    EXPECT_EQ(PlaceColor(4), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(PlaceColor(9), (Engine::Color{1, 1, 1, 1}));
}

}  // namespace
