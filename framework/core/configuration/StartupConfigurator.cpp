/*
 * Chooses a start-up preset and hands its frame rate to the application. Init drives the sequence:
 * ChoosePreset selects by platform, then by editor, then falls back, and ApplyPreset uses the
 * result. The Reflect methods tie the presets and their frame rate to authored data.
 */
#include "framework/core/configuration/StartupConfigurator.h"

#include "engine/core/Required.h"
#include "engine/data/TypeRegistry.h"
#include "engine/services/Log.h"

namespace Quillfen::Vessant::Common::Configuration {

void StartupConfigurationPreset::Reflect(Engine::Reflector& r) {
    r.Field("TargetFrameRate", _targetFrameRate);
}

void StartupConfigurator::Reflect(Engine::Reflector& r) {
    r.Field("editorPreset", editorPreset);
    r.Field("fallbackPreset", fallbackPreset);
    r.Field("platformPresets", platformPresets);
}

StartupConfigurationPreset* StartupConfigurator::ChoosePreset() const {
    const Engine::RuntimePlatform platform = Engine::Application::platform();
    // A platform entry wins even inside the editor, so editorPreset counts only when the running
    // platform has no entry.
    if (auto it = platformPresets.find(platform); it != platformPresets.end()) {
        Engine::Log::Info("{0}: using platform preset for {1}", "StartupConfigurator",
                          Engine::ToText(platform));
        // An entry that holds null is returned as it is, without trying the fallback; Init then
        // raises the error through Required.
        return it->second;
    }
    if (Engine::Application::isEditor() && editorPreset) {
        Engine::Log::Info("StartupConfigurator: using editorPreset");
        return editorPreset;
    }
    Engine::Log::Warning("StartupConfigurator: using fallbackPreset");
    return fallbackPreset;
}

void StartupConfigurator::ApplyPreset(const StartupConfigurationPreset& config) const {
    // The value goes through unchanged, including the default 0 of a preset that was never edited.
    Engine::Application::SetTargetFrameRate(config.TargetFrameRate());
}

void StartupConfigurator::Init() {
    // Reading the frame rate of an empty preset is the platform's null-reference error, not a crash.
    ApplyPreset(Engine::Required(ChoosePreset()));
}

}  // namespace Quillfen::Vessant::Common::Configuration

namespace MM = Quillfen::Vessant::Common::ModuleManagement;
using Quillfen::Vessant::Common::Configuration::StartupConfigurationPreset;
using Quillfen::Vessant::Common::Configuration::StartupConfigurator;
ENGINE_REGISTER_ASSET(StartupConfigurationPreset, Engine::Asset);
ENGINE_REGISTER_ASSET(MM::SingletonModule<StartupConfigurator>, MM::Module);
ENGINE_REGISTER_ASSET(StartupConfigurator, MM::SingletonModule<StartupConfigurator>);
