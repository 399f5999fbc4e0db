// `quillfen levels validate`: loads every level of the level database and checks each one's invariants.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace CLI {
class App;
}

namespace App {

struct LevelsCommand {
    CLI::App* command = nullptr;
    CLI::App* validate = nullptr;
};

void AddLevelsCommand(CLI::App& app, LevelsCommand& levels);
// 0 when every level holds; otherwise one line per fault on `out` and 1.
int RunLevelsValidate(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                      std::ostream& out);

}  // namespace App
