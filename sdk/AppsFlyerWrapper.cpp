// The attribution wrapper: settings, start-up of the attribution service and the four callbacks.
#include "sdk/AppsFlyerWrapper.h"

#include <utility>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/AttributionSettings.h"

namespace Quillfen::SDK {

// Connects the attribution service to the game object's life. Start loads the key and application
// id, configures the service and starts it, handing itself over as receiver if authored so; the
// callbacks then log what arrives, and OnDestroy withdraws the receiver. Only the two authored
// flags are reflected here.
void AppsFlyerWrapper::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("isDebug", isDebug);
    r.Field("getConversionData", getConversionData);
}

void AppsFlyerWrapper::Start() {
    auto settings = Services::AttributionSettings::Load(Engine::Runtime::Current().options().dataDirectory);
    devKey = std::move(settings.devKey);
    appID = std::move(settings.appID);
    auto& service = Services::AttributionService::Current();
    // Set ahead of the key check, so the debug flag reaches the service even when attribution
    // stays off.
    service.SetIsDebug(isDebug);
    if (devKey.empty()) {
        Engine::Log::Warning(
            "AppsFlyerWrapper: no developer key is set ({0}, or attribution.devKey in {1} in the data "
            "directory); attribution stays off.",
            Services::AttributionSettings::DevKeyVariable, Services::AttributionSettings::SettingsFileName);
        return;
    }
    // The service is given a plain pointer to this component, or null when conversion data is not
    // wanted; OnDestroy has to detach it again. Initialisation comes before StartSDK.
    service.InitSDK(devKey, appID, getConversionData ? this : nullptr);
    service.StartSDK();
}

void AppsFlyerWrapper::OnDestroy() {
    // The key does not outlive the wrapper in memory (nor in a crash core taken later).
    Services::WipeSecret(devKey);
    // TryCurrent may return null, in which case there is no runtime to ask for the service and the
    // detach is skipped.
    if (auto* runtime = Engine::Runtime::TryCurrent())
        runtime->Get<Services::AttributionService>().DetachReceiver(this);
}

void AppsFlyerWrapper::onConversionDataSuccess(std::string conversionData) {
    auto& service = Services::AttributionService::Current();
    service.AFLog("didReceiveConversionData", conversionData);
    // Sent with no parameters; the conversion data itself goes only to the log call above.
    service.SendEvent(IntegrationSuccessEvent, {});
}

void AppsFlyerWrapper::onConversionDataFail(std::string error) {
    Services::AttributionService::Current().AFLog("didReceiveConversionDataWithError", error);
}

void AppsFlyerWrapper::onAppOpenAttribution(std::string attributionData) {
    Services::AttributionService::Current().AFLog("onAppOpenAttribution", attributionData);
}

void AppsFlyerWrapper::onAppOpenAttributionFailure(std::string error) {
    Services::AttributionService::Current().AFLog("onAppOpenAttributionFailure", error);
}

ENGINE_REGISTER_COMPONENT(AppsFlyerWrapper, Engine::Behaviour);

}  // namespace Quillfen::SDK
