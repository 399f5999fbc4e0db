// Switches that decide what the event bus writes to the log; the bus reads them on every call.
#pragma once

#include <string_view>

#include "framework/core/modules/SingletonModule.h"

namespace Quillfen::Vessant::Common::EventBus {

class EventBusConfigModule final : public ModuleManagement::SingletonModule<EventBusConfigModule> {
public:
    static constexpr std::string_view TypeName = "EventBusConfigModule";
    static constexpr std::string_view MenuName = "Quillfen/EventBusConfigModule";

    // Every emit writes its log entry.
    bool LogEmit() const { return _logEmit; }
    void SetLogEmit(bool value) { _logEmit = value; }
    // The emit entry also lists the event's members (only while LogEmit is on).
    bool LogArguments() const { return _logArguments; }
    void SetLogArguments(bool value) { _logArguments = value; }
    bool LogAddListener() const { return _logAddListener; }
    void SetLogAddListener(bool value) { _logAddListener = value; }
    bool LogRemoveListener() const { return _logRemoveListener; }
    void SetLogRemoveListener(bool value) { _logRemoveListener = value; }

    void Reflect(Engine::Reflector& r) override;

private:
    bool _logEmit = true;
    bool _logArguments = false;
    bool _logAddListener = false;
    bool _logRemoveListener = false;
};

}  // namespace Quillfen::Vessant::Common::EventBus
