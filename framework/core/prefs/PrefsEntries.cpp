/*
 * Binds each typed entry to the preferences store by handing PrefsEntryBase a getter and a setter,
 * which its Value and SetValue call on each access. Int and float pass straight through. Bool
 * travels as an integer and an optional string as a plain one, so both are converted on the way.
 */
#include "framework/core/prefs/PrefsEntries.h"

namespace Quillfen::Vessant::Common::PrefsUtils {

using Engine::Prefs;

bool PrefsEntryBool::GetBool(const std::string& key, bool defaultValue) {
    return Prefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}
void PrefsEntryBool::SetBool(const std::string& key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

PrefsEntryBool::PrefsEntryBool(std::string key, bool defaultValue)
    : PrefsEntryBase([](const std::string& k, const bool& d) { return GetBool(k, d); },
                     [](const std::string& k, const bool& v) { SetBool(k, v); }, std::move(key),
                     defaultValue) {}

PrefsEntryInt::PrefsEntryInt(std::string key, int defaultValue)
    : PrefsEntryBase([](const std::string& k, const int& d) { return Prefs::GetInt(k, d); },
                     [](const std::string& k, const int& v) { Prefs::SetInt(k, v); }, std::move(key),
                     defaultValue) {}

PrefsEntryFloat::PrefsEntryFloat(std::string key, float defaultValue)
    : PrefsEntryBase([](const std::string& k, const float& d) { return Prefs::GetFloat(k, d); },
                     [](const std::string& k, const float& v) { Prefs::SetFloat(k, v); }, std::move(key),
                     defaultValue) {}

PrefsEntryString::PrefsEntryString(std::string key, std::optional<std::string> defaultValue)
    : PrefsEntryBase(
          [](const std::string& k, const std::optional<std::string>& d) -> std::optional<std::string> {
              // Without this test a missing key with a none default would read as an empty string
              // instead of none.
              if (!Prefs::HasKey(k)) return d;
              return Prefs::GetString(k, d.value_or(""));
          },
          [](const std::string& k, const std::optional<std::string>& v) {
              // Writing none still creates the key, so later reads give an empty string, not the
              // default, until Delete removes it.
              Prefs::SetString(k, v.value_or(""));
          },
          std::move(key), std::move(defaultValue)) {}

}  // namespace Quillfen::Vessant::Common::PrefsUtils
