// Ordinal texts and medal colours of race places.
#include "game/ui/PlaceLabel.h"

namespace Quillfen::Game::UI {

// Turns a race place into its ordinal text and its colour; both functions depend on the number
// alone and keep no state.
std::string PlaceLabel(int place) {
    const int lastTwo = place % 100;
    const char* suffix = "th";
    // Places ending in 11, 12 or 13 keep "th": 112 gives lastTwo 12 and stays "112th", while 22
    // reaches the switch and becomes "22nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(place) + suffix;
}

Engine::Color PlaceColor(int place) {
    switch (place) {
        case 1:
            return {1.f, 0.82f, 0.2f, 1};  // gold
        case 2:
            return {0.78f, 0.8f, 0.85f, 1};  // silver
        case 3:
            return {0.82f, 0.52f, 0.25f, 1};  // bronze
        default:
            return {1, 1, 1, 1};
    }
}

}  // namespace Quillfen::Game::UI
