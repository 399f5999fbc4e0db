// Our install-attribution service: a debug switch, initialisation with the developer key, the application
// id and an optional callback receiver, start, named events with a name-to-value map, and a log function.
// Callbacks reach the receiver on a later frame, once the service has started; tests and the command line
// deliver them with the Deliver* hooks. One per runtime; reached with AttributionService::Current().
//
// The developer key is a secret: it is kept in memory only and never written to a log or a file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Subsystem.h"
#include "sdk/services/ConversionDataReceiver.h"

namespace Quillfen::SDK::Services {

class AttributionService final : public Engine::Subsystem {
public:
    struct SentEvent {
        std::string name;
        std::map<std::string, std::string> values;
        bool operator==(const SentEvent&) const = default;
    };

    static AttributionService& Current();

    // Debug lines for initialisation, start and every sent event.
    void SetIsDebug(bool isDebug);
    bool IsDebug() const { return _isDebug; }
    // Takes the account's developer key and the application id; `receiver` (may be null) gets the
    // callbacks. An empty key is refused with a warning and leaves the service uninitialised.
    void InitSDK(std::string devKey, std::string appID, ConversionDataReceiver* receiver);
    // Starts attribution; before InitSDK it does nothing but warn.
    void StartSDK();
    // Sends a named event; ignored (with a warning) until started.
    void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values);
    // The log function: one information line with the tag and the text.
    void AFLog(std::string_view tag, std::string_view text);

    // Forgets `receiver` if it is the registered one (called when it is destroyed).
    void DetachReceiver(const ConversionDataReceiver* receiver);

    bool IsInitialized() const { return _initialized; }
    bool IsStarted() const { return _started; }
    const std::string& AppID() const { return _appID; }
    // Whether the service was initialised with this key; the key itself is never handed out.
    bool UsesDevKey(std::string_view candidate) const { return _initialized && candidate == _devKey; }
    bool HasReceiver() const { return _receiver != nullptr; }
    const std::vector<SentEvent>& SentEvents() const { return _sentEvents; }

    // Hooks that make the service deliver a callback: queued, then delivered at the start of a frame once
    // the service has started (to the receiver, if any). Each call is one delivery.
    void DeliverConversionData(std::string conversionData);
    void DeliverConversionDataFailure(std::string error);
    void DeliverAppOpenAttribution(std::string attributionData);
    void DeliverAppOpenAttributionFailure(std::string error);
    size_t PendingDeliveries() const { return _pending.size(); }

    void BeginFrame() override;
    void Shutdown() override;

private:
    using Delivery = std::function<void(ConversionDataReceiver&)>;
    void Queue(Delivery delivery);

    bool _isDebug = false;
    bool _initialized = false;
    bool _started = false;
    std::string _devKey;
    std::string _appID;
    ConversionDataReceiver* _receiver = nullptr;
    std::vector<SentEvent> _sentEvents;
    std::vector<Delivery> _pending;
};

// Makes the running game's attribution service deliver `conversionData` once, after it has started (the
// command line's --attribution-conversion-data; call it any time after the runtime exists).
void DeliverConversionDataAfterStart(std::string conversionData);

}  // namespace Quillfen::SDK::Services
