// The application's entry into its own logic: before the first scene loads, the registry's modules are
// brought up (registered as a start-up hook of the runtime).
#pragma once

namespace Quillfen::Vessant::Common::ModuleManagement {

class Bootstrapper {
public:
    // Loads the single ModuleRegistry of the built-in resources and runs its two passes. Errors leave it
    // unchanged; the runtime's start-up hook reports them in the log.
    static void Bootstrap();
};

}  // namespace Quillfen::Vessant::Common::ModuleManagement
