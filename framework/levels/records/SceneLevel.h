// A level whose content is a whole scene; the scene loader loads it by the path its reference yields.
#pragma once

#include "engine/data/Reflector.h"
#include "engine/scenes/SceneReference.h"
#include "framework/levels/records/ILevel.h"

namespace Quillfen::Vessant::Common::LevelManagement::Levels {

class SceneLevel final : public ILevel {
public:
    const Engine::SceneReference& SceneReference() const { return sceneReference; }
    Levels::LevelType LevelType() const override { return levelType; }

    void Reflect(Engine::Reflector& r) {
        r.Field("sceneReference", sceneReference);
        r.Field("levelType", levelType);
    }

private:
    Engine::SceneReference sceneReference;
    Levels::LevelType levelType = Levels::LevelType::Normal;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Levels
