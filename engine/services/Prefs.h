// The preferences store: int, float and string values by key in a SQLite file of the data directory,
// each write (or batch of writes) durable when it returns; plus the static Prefs facade the game calls.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// One preferences database. Never throws and never crashes the game: a file that cannot be used gives
// an error line and a store kept in memory, a corrupt file is moved aside and replaced by an empty one.
// A write the file refuses (locked by another process, full) is kept, read back, and retried with the
// next write, the end of a batch, Save and closing.
class PrefsStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens the store at `file`. For writing it creates the file and its directory when missing; read-only
    // it changes nothing on disk, and a file it cannot read leaves the store empty with OpenError set.
    explicit PrefsStore(const std::filesystem::path& file, Access access = Access::ReadWrite);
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
    // The same, or nullopt (with an error line) when the store could not be read.
    std::optional<std::vector<std::pair<std::string, std::string>>> ReadEntries() const;
    // Retries the writes the file refused; true when nothing is left waiting.
    bool Save();

    // Writes between BeginBatch and the matching EndBatch are committed together, in one transaction,
    // when the outermost batch ends. Prefs::Batch is the scoped form.
    void BeginBatch();
    void EndBatch();
    // Writes made but not on disk yet: those of an open batch and those the file refused.
    size_t PendingWrites() const;

    // False when the values are kept in memory only (no file asked for, or the file could not be used).
    bool IsPersistent() const;
    // Why the file asked for is not used; empty when it is (or none was asked for).
    const std::string& OpenError() const;
    // The file asked for; empty for a store made in memory on purpose.
    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The game's preferences. Until Open is called, and after Close, values live in memory only.
class Prefs {
public:
    // Groups the writes of one moment (a level's end, a level's start) into one durable commit at the end
    // of its scope. Reads inside the scope see the writes already made.
    class Batch {
    public:
        Batch() : _store(Store()) { _store.BeginBatch(); }
        ~Batch() { _store.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore& _store;
    };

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
    static bool Save() { return Store().Save(); }
};

}  // namespace Engine
