// Writes of the preferences store not committed yet: those of an open batch, and those the file refused
// (locked by another process, full) that are kept to be retried. Reads look here before the file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services/PrefsDatabase.h"

namespace Engine {

struct PrefsValue {
    PrefsDatabase::ValueType type;
    std::variant<std::int64_t, double, std::string> value;
};

class PrefsPending {
public:
    // A later write of a key replaces the earlier one; an absent value is a deletion.
    void Set(std::string_view key, std::optional<PrefsValue> value) {
        _writes.insert_or_assign(std::string(key), std::move(value));
    }
    // Everything before it is void: the commit empties the table, then applies what came after.
    void DeleteAll() {
        _writes.clear();
        _clearsTable = true;
    }
    // Null when the key is not pending (the file has its value); else the pending value or deletion.
    const std::optional<PrefsValue>* Find(std::string_view key) const {
        auto it = _writes.find(key);
        return it == _writes.end() ? nullptr : &it->second;
    }
    bool ClearsTable() const { return _clearsTable; }
    const std::map<std::string, std::optional<PrefsValue>, std::less<>>& Writes() const { return _writes; }
    bool Empty() const { return _writes.empty() && !_clearsTable; }
    // Deletions count as writes; emptying the table counts as one.
    size_t Count() const { return _writes.size() + (_clearsTable ? 1 : 0); }
    void Clear() {
        _writes.clear();
        _clearsTable = false;
    }

private:
    std::map<std::string, std::optional<PrefsValue>, std::less<>> _writes;
    bool _clearsTable = false;
};

}  // namespace Engine
