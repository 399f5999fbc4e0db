// What the attribution service calls back with conversion data and app-open attribution, in this slot
// order. The names are the callback interface's own.
#pragma once

#include <string>

namespace Quillfen::SDK::Services {

class ConversionDataReceiver {
public:
    virtual ~ConversionDataReceiver() = default;
    virtual void onConversionDataSuccess(std::string conversionData) = 0;
    virtual void onConversionDataFail(std::string error) = 0;
    virtual void onAppOpenAttribution(std::string attributionData) = 0;
    virtual void onAppOpenAttributionFailure(std::string error) = 0;
};

}  // namespace Quillfen::SDK::Services
