// A level whose content is one object template; the template loader spawns a copy of it.
#pragma once

#include "engine/data/Reflector.h"
#include "engine/data/Template.h"
#include "framework/levels/records/ILevel.h"

namespace Quillfen::Vessant::Common::LevelManagement::Levels {

class PrefabLevel final : public ILevel {
public:
    // The root template of the level; none on a new record.
    Engine::Template* Prefab() const { return prefab; }
    Levels::LevelType LevelType() const override { return levelType; }

    void Reflect(Engine::Reflector& r) {
        r.Field("prefab", prefab);
        r.Field("levelType", levelType);
    }

private:
    Engine::Template* prefab = nullptr;
    Levels::LevelType levelType = Levels::LevelType::Normal;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Levels
