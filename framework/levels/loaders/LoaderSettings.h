// Editor settings of a level loader: the order after the first complete play-through, and whether the
// virtual level index resumes from the preferences store at start-up.
#pragma once

#include <cstdint>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

enum class LevelLoadMethodAfterCompletion : std::int32_t { Linear = 0, Randomized = 1 };

enum class VirtualLevelIndexPersistence : std::int32_t { Volatile = 0, Persistent = 1 };

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders

ENGINE_ENUM(Quillfen::Vessant::Common::LevelManagement::Loaders::LevelLoadMethodAfterCompletion, Linear,
            Randomized)
ENGINE_ENUM(Quillfen::Vessant::Common::LevelManagement::Loaders::VirtualLevelIndexPersistence, Volatile,
            Persistent)
