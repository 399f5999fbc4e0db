// A configuration module: an authored asset that owns one concern and is brought up at start-up in two
// passes over the registry's list.
#pragma once

#include "engine/data/Asset.h"

namespace Quillfen::Vessant::Common::ModuleManagement {

class Module : public Engine::Asset {
public:
    // First pass. Single-instance modules register themselves here before their Init.
    virtual void Bootstrap() { Init(); }
    // Second pass, after every module of the registry ran its first pass.
    virtual void BootstrapSecondPass() { InitSecondPass(); }
    // A module may read modules listed before it (and itself) here.
    virtual void Init() {}
    // Every module is registered by now.
    virtual void InitSecondPass() {}
};

}  // namespace Quillfen::Vessant::Common::ModuleManagement
