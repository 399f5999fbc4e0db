// One key of the preferences store as a typed entry with a default and a change notification. An entry
// caches nothing: every read goes to the store, so entries of the same key see each other's writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/services/Prefs.h"

namespace Quillfen::Vessant::Common::PrefsUtils {

template <typename T>
using PrefsGetter = std::function<T(const std::string& key, const T& defaultValue)>;
template <typename T>
using PrefsSetter = std::function<void(const std::string& key, const T& value)>;

template <typename T>
class PrefsEntryBase {
public:
    using OnValueSetDelegate = Engine::Delegate<void(T oldValue, T newValue)>;

    virtual ~PrefsEntryBase() = default;

    const std::string& Key() const { return _key; }
    // Whether the store holds any value under Key.
    bool HasValue() const { return Engine::Prefs::HasKey(_key); }
    // The stored value, or the default while the key holds none.
    T Value() const { return _getter(_key, _defaultValue); }
    // Writes the value, then calls the subscribers with (old, new), also when the value did not change.
    void SetValue(const T& value) {
        // The old value is read only for subscribers: a read of the store is a read transaction.
        if (OnValueSet.Empty()) return _setter(_key, value);
        T oldValue = Value();
        _setter(_key, value);
        OnValueSet.Invoke(oldValue, value);
    }
    // Removes the key from the store, without notification.
    void Delete() { Engine::Prefs::DeleteKey(_key); }

    // Called after every write through SetValue, in the order of subscription.
    Engine::MulticastDelegate<void(T oldValue, T newValue)> OnValueSet;

protected:
    PrefsEntryBase(PrefsGetter<T> getter, PrefsSetter<T> setter, std::string key, T defaultValue)
        : _getter(std::move(getter)),
          _setter(std::move(setter)),
          _key(std::move(key)),
          _defaultValue(std::move(defaultValue)) {}

private:
    PrefsGetter<T> _getter;
    PrefsSetter<T> _setter;
    std::string _key;
    T _defaultValue;
};

}  // namespace Quillfen::Vessant::Common::PrefsUtils
