#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "engine/services/Prefs.h"

namespace App {

void AddPrefsCommand(CLI::App& app, PrefsCommand& prefs) {
    prefs.command = app.add_subcommand("prefs", "Read or clear the stored preferences");
    prefs.command->require_subcommand(1);
    prefs.get = prefs.command->add_subcommand("get", "Print the value stored under KEY");
    prefs.get->add_option("KEY", prefs.key, "The preference key")->required();
    prefs.list = prefs.command->add_subcommand("list", "Print every key=value");
    prefs.clear = prefs.command->add_subcommand("clear", "Remove every stored preference");
}

int RunPrefsCommand(const PrefsCommand& prefs, const std::filesystem::path& dataDir, std::ostream& out) {
    Engine::PrefsStore store(dataDir / "prefs.sqlite");
    if (prefs.get->parsed()) {
        for (const auto& [key, value] : store.Entries())
            if (key == prefs.key) {
                out << value << '\n';
                return 0;
            }
        return 1;
    }
    if (prefs.list->parsed()) {
        for (const auto& [key, value] : store.Entries()) out << key << '=' << value << '\n';
        return 0;
    }
    if (prefs.clear->parsed()) store.DeleteAll();
    return 0;
}

}  // namespace App
