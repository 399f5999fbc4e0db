// The preferences store: int, float and string values by key in a SQLite file of the data directory,
// each write durable when it returns; plus the static Prefs facade the game calls.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// One preferences database. Never throws and never crashes the game: a file that cannot be used gives
// an error line and a store kept in memory, a corrupt file is moved aside and replaced by an empty one.
class PrefsStore {
public:
    // Opens the store at `file`, creating the file and its directory when missing.
    explicit PrefsStore(const std::filesystem::path& file);
    // A store that lives in memory only.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A value written with another type than the one asked for reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // Each replaces the key's value, whatever its previous type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // True for a key of any type.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key with its value as text (ints in decimal, floats in their shortest form), sorted by key.
    std::vector<std::pair<std::string, std::string>> Entries() const;
    // Every write is already on disk when it returns; kept for callers that flush explicitly.
    void Save();

    // False when the values are kept in memory only (no file asked for, or the file could not be used).
    bool IsPersistent() const;
    // The file asked for; empty for a store made in memory on purpose.
    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The game's preferences. Until Open is called, and after Close, values live in memory only.
class Prefs {
public:
    // Makes `file` the store of the process (the runtime passes <data dir>/prefs.sqlite), closing any other.
    static void Open(const std::filesystem::path& file);
    // Closes the file store; later calls use a fresh in-memory store.
    static void Close();
    // The store the static calls forward to.
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static std::vector<std::pair<std::string, std::string>> Entries() { return Store().Entries(); }
    static void Save() { Store().Save(); }
};

}  // namespace Engine
