// The game's configuration module, brought up with the other modules of the registry.
#pragma once

#include <string_view>

#include "framework/core/modules/SingletonModule.h"
#include "game/core/SharedConfiguration.h"

namespace Quillfen::Game::Core {

class GameConfig final : public Vessant::Common::ModuleManagement::SingletonModule<GameConfig> {
public:
    static constexpr std::string_view TypeName = "GameConfig";
    static constexpr std::string_view MenuName = "Quillfen/GAME NAME HERE/GameConfig";

    const SharedConfiguration& Shared() const { return _shared; }
    void SetShared(const SharedConfiguration& value) { _shared = value; }

    void Reflect(Engine::Reflector& r) override;

private:
    SharedConfiguration _shared;
};

}  // namespace Quillfen::Game::Core
