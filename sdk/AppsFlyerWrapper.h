// Starts the attribution service before its first frame and receives its conversion-data callbacks: each
// is logged through the service's log function, and every delivery of conversion data sends the event
// "af_integration_success". One for the whole run; it runs in the authoring editor too.
#pragma once

#include <string>

#include "framework/core/components/GlobalSingleton.h"
#include "sdk/services/ConversionDataReceiver.h"

namespace Quillfen::SDK {

class AppsFlyerWrapper : public Vessant::Common::Utility::GlobalSingleton<AppsFlyerWrapper>,
                         public Services::ConversionDataReceiver {
public:
    static constexpr const char* IntegrationSuccessEvent = "af_integration_success";

    // The account's developer key and application id. Settings, not authored data: read before the first
    // frame from the environment or the data directory's settings file (AttributionSettings), and never
    // written anywhere, so they are not reflected.
    std::string devKey;
    std::string appID;
    // Authored: the attribution service's debug lines.
    bool isDebug = false;
    // Authored: whether this component receives the conversion-data callbacks.
    bool getConversionData = false;

    void Reflect(Engine::Reflector& r) override;

    void Start() override;
    void OnDestroy() override;

    void onConversionDataSuccess(std::string conversionData) override;
    void onConversionDataFail(std::string error) override;
    void onAppOpenAttribution(std::string attributionData) override;
    void onAppOpenAttributionFailure(std::string error) override;
};

}  // namespace Quillfen::SDK
