// Start-up settings for one or more platforms; StartupConfigurator picks one at start-up.
#pragma once

#include <string_view>

#include "engine/data/Asset.h"

namespace Quillfen::Vessant::Common::Configuration {

class StartupConfigurationPreset final : public Engine::Asset {
public:
    static constexpr std::string_view TypeName = "StartupConfigurationPreset";
    static constexpr std::string_view MenuName = "Quillfen/StartupConfigurationPreset";

    // The frame rate handed to the platform.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int value) { _targetFrameRate = value; }

    void Reflect(Engine::Reflector& r) override;

private:
    int _targetFrameRate = 0;
};

}  // namespace Quillfen::Vessant::Common::Configuration
