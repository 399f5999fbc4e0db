// The base of every engine object and the non-owning handle Ref<T> that knows when its object is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Exception.h"

namespace Engine {

// Shared between an object and its handles; cleared the moment the object is destroyed.
struct Liveness {
    bool alive = true;         // false from Destroy on
    bool tearingDown = false;  // OnDisable/OnDestroy are running
    bool freed = false;        // the memory is gone
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    std::uint64_t GetInstanceID() const { return _instanceId; }

    // False from the moment Destroy is called, even before the object is freed.
    bool IsAlive() const { return _alive; }
    const std::shared_ptr<Liveness>& liveness() const { return _liveness; }

    // The formatted type name of the dynamic type, namespaces stripped.
    std::string TypeName() const;

protected:
    friend class Runtime;
    void MarkDestroyed() { _alive = _liveness->alive = false; }

    std::string _name;

private:
    std::uint64_t _instanceId;
    std::shared_ptr<Liveness> _liveness;
    bool _alive = true;  // the liveness's flag, read without a visit to the shared block
};

// A handle to an object it does not own. True only while the object exists and is not destroyed;
// dereferencing an absent object throws NullReferenceError.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object), _liveness(object ? object->liveness() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _object(other.Raw()), _liveness(other.Token()) {}

    explicit operator bool() const { return _object && _liveness && _liveness->alive; }
    T* get() const { return *this ? _object : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // Cast to a derived type; empty when the object is not of that type.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // The pointer even after destruction (for identity comparisons only).
    T* Raw() const { return _object; }
    const std::shared_ptr<Liveness>& Token() const { return _liveness; }

    void Reset() {
        _object = nullptr;
        _liveness.reset();
    }

    // Absent handles compare equal to each other and to nullptr, as "destroyed equals null" in game engines.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    T& Checked() const {
        if (!*this) throw NullReferenceError();
        return *_object;
    }
    T* _object = nullptr;
    std::shared_ptr<Liveness> _liveness;
};

// True when the pointer is set and its object not destroyed.
inline bool IsAlive(const Object* object) { return object && object->IsAlive(); }

}  // namespace Engine
