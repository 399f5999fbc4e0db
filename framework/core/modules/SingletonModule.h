// A module of which exactly one is registered, reached from anywhere through T::Instance().
// T is the concrete module class itself: class EventBusConfigModule : public
// SingletonModule<EventBusConfigModule>.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/runtime/Domain.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/modules/Module.h"
#include "framework/core/utility/FormattedName.h"

namespace Quillfen::Vessant::Common::ModuleManagement {

template <typename T>
class SingletonModule : public Module {
public:
    static const std::string& FormattedTypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<T>();
        return name;
    }
    static const std::string& NoInstanceExceptionMessage() {
        static const std::string message = "No instances of " + FormattedTypeName() +
                                           " is registered! Make sure you have an instance registered on the "
                                           "ModuleRegistry.";
        return message;
    }
    static const std::string& MultipleInstanceExceptionMessage() {
        static const std::string message = "An instance of " + FormattedTypeName() +
                                           " was already registered! Make sure you have only one of it "
                                           "registered on the ModuleRegistry.";
        return message;
    }

    // The registered module; throws VessantCommonException while none is registered (or it was destroyed).
    static T* Instance() {
        if (T* instance = _instance->get()) return instance;
        throw Core::VessantCommonException(NoInstanceExceptionMessage());
    }

    // Registers this module as the instance of T, then runs Init.
    void Bootstrap() override {
        if (*_instance) throw Core::VessantCommonException(MultipleInstanceExceptionMessage());
        *_instance = Engine::Ref<T>(static_cast<T*>(this));
        Init();
    }

private:
    // Class-level: one registration per module type, cleared when a runtime starts.
    inline static Engine::DomainStatic<Engine::Ref<T>> _instance;
};

// A module type of which any number may be listed; none is reachable through an instance.
template <typename T>
class MultiInstanceModule : public Module {
public:
    static const std::string& FormattedTypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<T>();
        return name;
    }
};

}  // namespace Quillfen::Vessant::Common::ModuleManagement
