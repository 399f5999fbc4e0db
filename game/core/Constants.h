// The game's name and the prefix of its entries in the editor's asset-creation menu.
#pragma once

#include <string_view>

namespace Quillfen::Game::Core {

struct Constants {
    static constexpr std::string_view GameName = "GAME NAME HERE";
    static constexpr std::string_view MenuPrefix = "Quillfen/GAME NAME HERE";
};

}  // namespace Quillfen::Game::Core
