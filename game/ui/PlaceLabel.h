// How a place in the race reads on screen: "1st", "2nd", "3rd", "4th", … "11th", "21st", with gold,
// silver and bronze for the first three and white beyond.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Quillfen::Game::UI {

std::string PlaceLabel(int place);
Engine::Color PlaceColor(int place);

}  // namespace Quillfen::Game::UI
