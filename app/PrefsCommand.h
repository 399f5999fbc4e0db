// `quillfen prefs get KEY | list | clear`: reads or clears the preferences store of the data directory.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace App {

struct PrefsCommand {
    CLI::App* command = nullptr;
    CLI::App* get = nullptr;
    CLI::App* list = nullptr;
    CLI::App* clear = nullptr;
    std::string key;
};

// Adds `prefs` with its three actions to the program's command line.
void AddPrefsCommand(CLI::App& app, PrefsCommand& prefs);
// `get` prints the value and returns 0, or prints nothing and returns 1 for an absent key; `list` prints
// key=value lines sorted by key; `clear` removes every key. `get` and `list` open the store read-only and
// change nothing on disk. A store that cannot be read or cleared gives an error line and returns 1.
int RunPrefsCommand(const PrefsCommand& prefs, const std::filesystem::path& dataDir, std::ostream& out);

}  // namespace App
