// Where the program keeps its saves and finds its authored data.
#pragma once

#include <filesystem>
#include <string>

namespace App {

// --data-dir, else $QUILLFEN_DATA_DIR, else $XDG_DATA_HOME/quillfen, else ~/.local/share/quillfen.
std::filesystem::path ResolveDataDirectory(const std::string& option);
// The shipped assets: $QUILLFEN_ASSETS, else the assets folder of the source tree this program was built from.
std::filesystem::path AssetRoot();

}  // namespace App
