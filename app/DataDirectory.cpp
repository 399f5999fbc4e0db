/*
 * Picks each folder from the first source that is not empty; a variable set to an empty text
 * counts as unset.
 */
#include "app/DataDirectory.h"

#include <cstdlib>

namespace App {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

std::filesystem::path ResolveDataDirectory(const std::string& option) {
    if (!option.empty()) return option;
    if (auto dir = Env("QUILLFEN_DATA_DIR"); !dir.empty()) return dir;
    if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return std::filesystem::path(xdg) / "quillfen";
    auto home = Env("HOME");
    // Without HOME the result is relative: ./.local/share/quillfen under the working directory.
    return std::filesystem::path(home.empty() ? "." : home) / ".local" / "share" / "quillfen";
}

std::filesystem::path AssetRoot() {
    if (auto dir = Env("QUILLFEN_ASSETS"); !dir.empty()) return dir;
    return QUILLFEN_SOURCE_ASSETS;
}

}  // namespace App
