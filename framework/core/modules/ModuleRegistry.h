// The one registry asset that lists every module of the application in the order they are brought up.
#pragma once

#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "framework/core/modules/Module.h"

namespace Quillfen::Vessant::Common::ModuleManagement {

class ModuleRegistry : public Engine::Asset {
public:
    static constexpr std::string_view TypeName = "ModuleRegistry";
    static constexpr std::string_view MenuName = "Quillfen/ModuleRegistry";
    // Resource path of the registry under the resource roots.
    static constexpr std::string_view ResourcePath = "ModuleRegistry";

    // Every module of the application; the order is the order of bring-up.
    std::vector<Module*> modules;

    void Reflect(Engine::Reflector& r) override;

    // The single registry of the built-in resources; throws VessantCommonException for none or several.
    static ModuleRegistry* Load();
    // First pass: Bootstrap of each module in list order; second pass: BootstrapSecondPass of each.
    // An empty entry raises Engine::NullReferenceError and stops the pass there.
    void Bootstrap();

    // The first module, in list order, that is a T (or derives from T); null when there is none.
    template <typename T>
    T* GetModules() const {
        for (Module* module : modules)
            if (auto* typed = dynamic_cast<T*>(module); typed && Engine::IsAlive(module)) return typed;
        return nullptr;
    }
    template <typename T>
    static T* LoadModule() {
        return Load()->GetModules<T>();
    }
};

}  // namespace Quillfen::Vessant::Common::ModuleManagement
