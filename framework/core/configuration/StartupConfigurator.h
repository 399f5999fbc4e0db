// Sets the platform's target frame rate at start-up from the preset chosen for the running platform.
#pragma once

#include <map>
#include <string_view>

#include "engine/runtime/Application.h"
#include "framework/core/configuration/StartupConfigurationPreset.h"
#include "framework/core/modules/SingletonModule.h"

namespace Quillfen::Vessant::Common::Configuration {

class StartupConfigurator final : public ModuleManagement::SingletonModule<StartupConfigurator> {
public:
    static constexpr std::string_view TypeName = "StartupConfigurator";
    static constexpr std::string_view MenuName = "Quillfen/StartupConfigurator";

    // Used inside the editor when no platform entry matches; may be empty.
    StartupConfigurationPreset* editorPreset = nullptr;
    // Used when nothing else applies; must be set.
    StartupConfigurationPreset* fallbackPreset = nullptr;
    // One entry per platform that has its own preset; several platforms may share one.
    std::map<Engine::RuntimePlatform, StartupConfigurationPreset*> platformPresets;

    void Reflect(Engine::Reflector& r) override;

    // Applies the chosen preset. An empty preset where one is needed raises Engine::NullReferenceError.
    void Init() override;
    // The running platform's entry, else the editor preset inside the editor, else the fallback.
    StartupConfigurationPreset* ChoosePreset() const;
    void ApplyPreset(const StartupConfigurationPreset& config) const;
};

}  // namespace Quillfen::Vessant::Common::Configuration
