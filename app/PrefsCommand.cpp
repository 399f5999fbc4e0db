/*
 * Declares the `prefs` command line and runs the chosen action on the store in the data directory.
 * Clearing opens the store for writing, while `get` and `list` share a read-only path that loads
 * the entries and prints one value or all of them. RunPrefsCommand asks the subcommands which of
 * them was parsed, so AddPrefsCommand and the parse must come first.
 */
#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "engine/core/PrintableText.h"
#include "engine/services/Prefs.h"
#include "engine/services/SqliteFile.h"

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
    const auto file = dataDir / "prefs.sqlite";
    if (prefs.clear->parsed()) {
        Engine::PrefsStore store(file);
        if (!store.IsPersistent()) return 1;
        store.DeleteAll();
        // Writes still pending after the deletion mean the clearing did not go through, so they
        // count as failure.
        return store.PendingWrites() == 0 ? 0 : 1;
    }
    // A data directory without a store holds no preferences; reading creates nothing.
    if (!Engine::SqliteFile::Exists(file)) return prefs.get->parsed() ? 1 : 0;
    const Engine::PrefsStore store(file, Engine::PrefsStore::Access::ReadOnly);
    const auto entries = store.ReadEntries();
    // A failed read differs from an empty store, for which `list` prints nothing and returns 0.
    if (!entries) return 1;
    // Past this branch only `list` remains, as `clear` has returned above.
    if (prefs.get->parsed()) {
        for (const auto& [key, value] : *entries)
            if (key == prefs.key) {
                out << Engine::PrintableText(value) << '\n';
                return 0;
            }
        return 1;
    }
    // A newline or an escape sequence in a stored text would forge lines or drive the terminal.
    for (const auto& [key, value] : *entries)
        out << Engine::PrintableText(key) << '=' << Engine::PrintableText(value) << '\n';
    return 0;
}

}  // namespace App
