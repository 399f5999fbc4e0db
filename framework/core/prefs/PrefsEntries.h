// The concrete preference entries: bool (stored as integer 0 or 1), int, float and string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/prefs/PrefsEntryBase.h"

namespace Quillfen::Vessant::Common::PrefsUtils {

class PrefsEntryBool final : public PrefsEntryBase<bool> {
public:
    explicit PrefsEntryBool(std::string key, bool defaultValue = false);
    // Any non-zero integer reads as true.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
};

class PrefsEntryInt final : public PrefsEntryBase<int> {
public:
    explicit PrefsEntryInt(std::string key, int defaultValue = 0);
};

class PrefsEntryFloat final : public PrefsEntryBase<float> {
public:
    explicit PrefsEntryFloat(std::string key, float defaultValue = 0.0f);
};

// A string entry; its value is none (nullopt) while the key holds nothing and the default is none.
// Writing none stores the empty string, as the store has no null value.
class PrefsEntryString final : public PrefsEntryBase<std::optional<std::string>> {
public:
    explicit PrefsEntryString(std::string key, std::optional<std::string> defaultValue = std::nullopt);
};

}  // namespace Quillfen::Vessant::Common::PrefsUtils
