// The attribution service: its calls, the queued callback deliveries and their delivery at frame start.
#include "sdk/services/AttributionService.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "sdk/services/AttributionSettings.h"

namespace Quillfen::SDK::Services {

// Keeps the attribution state of one runtime: InitSDK, then StartSDK, opens the way for SendEvent,
// which appends to a list in memory. Callbacks travel separately: the Deliver* methods wrap their
// text in a closure and queue it at any stage, and BeginFrame runs the queue once the service has
// started. The receiver is a borrowed pointer, so DetachReceiver has to clear it before the object
// goes away.
AttributionService& AttributionService::Current() {
    return Engine::Runtime::Current().Get<AttributionService>();
}

void AttributionService::SetIsDebug(bool isDebug) {
    _isDebug = isDebug;
}

void AttributionService::InitSDK(std::string devKey, std::string appID, ConversionDataReceiver* receiver) {
    // Refused before any field is touched, so an empty key in a later call leaves an earlier setup
    // in force.
    if (devKey.empty()) {
        Engine::Log::Warning("AttributionService: no developer key; attribution stays off.");
        return;
    }
    // A repeated call replaces key, id and receiver together but leaves _started as it was; a null
    // receiver here removes the earlier one.
    _devKey = std::move(devKey);
    _appID = std::move(appID);
    _receiver = receiver;
    _initialized = true;
    // The key is never logged, not even in part; its presence is what matters when debugging.
    if (_isDebug)
        Engine::Log::Info("AttributionService: initialised for app '{0}' with a developer key; {1}.", _appID,
                          _receiver ? "conversion data is delivered" : "no conversion-data receiver");
}

void AttributionService::StartSDK() {
    if (!_initialized) {
        Engine::Log::Warning("AttributionService: start before initialisation is ignored.");
        return;
    }
    _started = true;
    if (_isDebug) Engine::Log::Info("AttributionService: started.");
}

void AttributionService::SendEvent(std::string_view eventName,
                                   const std::map<std::string, std::string>& values) {
    if (!_started) {
        Engine::Log::Warning("AttributionService: event '{0}' before start is dropped.", eventName);
        return;
    }
    _sentEvents.push_back({std::string(eventName), values});
    if (_isDebug)
        Engine::Log::Info("AttributionService: sent event '{0}' with {1} values.", eventName, values.size());
}

void AttributionService::AFLog(std::string_view tag, std::string_view text) {
    Engine::Log::Info("AttributionService: {0}: {1}", tag, text);
}

void AttributionService::DetachReceiver(const ConversionDataReceiver* receiver) {
    // Compared by address, so an old receiver that detaches late does not remove the one that
    // replaced it.
    if (receiver && _receiver == receiver) _receiver = nullptr;
}

void AttributionService::Queue(Delivery delivery) {
    _pending.push_back(std::move(delivery));
}

void AttributionService::DeliverConversionData(std::string conversionData) {
    // The closure owns the text, because the delivery may run many frames after the caller's
    // string is gone. The receiver is passed in at delivery, not captured, so a replaced or
    // detached one is never called through a stale pointer.
    Queue([text = std::move(conversionData)](ConversionDataReceiver& r) { r.onConversionDataSuccess(text); });
}

void AttributionService::DeliverConversionDataFailure(std::string error) {
    Queue([text = std::move(error)](ConversionDataReceiver& r) { r.onConversionDataFail(text); });
}

void AttributionService::DeliverAppOpenAttribution(std::string attributionData) {
    Queue([text = std::move(attributionData)](ConversionDataReceiver& r) { r.onAppOpenAttribution(text); });
}

void AttributionService::DeliverAppOpenAttributionFailure(std::string error) {
    Queue([text = std::move(error)](ConversionDataReceiver& r) { r.onAppOpenAttributionFailure(text); });
}

void AttributionService::BeginFrame() {
    // Before the start the queue is kept, not dropped, so early deliveries wait for StartSDK.
    if (!_started || _pending.empty()) return;
    // Taken out first: a callback may queue another delivery, which then waits for the next frame.
    std::vector<Delivery> due = std::move(_pending);
    // A moved-from vector has no guaranteed content; clearing makes it surely empty. With two
    // deliveries due and the first queuing a third, this loop runs two and _pending holds one.
    _pending.clear();
    for (Delivery& delivery : due) {
        // Looked up for each call: a callback may destroy (and so detach) the receiver.
        if (!_receiver) {
            if (_isDebug) Engine::Log::Info("AttributionService: no receiver; a callback was dropped.");
            continue;
        }
        Engine::Runtime::Guard([&] { delivery(*_receiver); });
    }
}

void AttributionService::Shutdown() {
    // Deliveries still waiting are discarded without a call. The list of sent events and the
    // application id stay readable.
    _pending.clear();
    _receiver = nullptr;
    // UsesDevKey tests _initialized first, so an empty candidate does not match the wiped key.
    _started = _initialized = false;
    WipeSecret(_devKey);
}

void DeliverConversionDataAfterStart(std::string conversionData) {
    AttributionService::Current().DeliverConversionData(std::move(conversionData));
}

}  // namespace Quillfen::SDK::Services

ENGINE_REGISTER_SUBSYSTEM(Quillfen::SDK::Services::AttributionService, Engine::SubsystemRank::Services + 1)
