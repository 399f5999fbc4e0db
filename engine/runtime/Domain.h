// Class-level data that must start fresh with every runtime (tests run many runtimes in one process).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class Domain {
public:
    static void RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
    // Called when a runtime starts.
    static void Reset() {
        for (auto& reset : Resets()) reset();
    }

private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

// A class-level value that returns to its default whenever a runtime starts:
//   inline static Engine::DomainStatic<std::vector<Listener>> s_listeners;
template <typename T>
class DomainStatic {
public:
    DomainStatic() {
        Domain::RegisterReset([this] { _value = T{}; });
    }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    T& get() { return _value; }

private:
    T _value{};
};

}  // namespace Engine
