// The type of a level record: ordinary, tutorial (skipped once the list was completed) or bonus.
#pragma once

#include <cstdint>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::LevelManagement::Levels {

enum class LevelType : std::int32_t {
    Normal = 0,
    // Skipped by the linear order after the first complete play-through and never drawn in random order.
    Tutorial = 1,
    // Stored and returned; treated like Normal everywhere.
    Bonus = 2,
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Levels

ENGINE_ENUM(Quillfen::Vessant::Common::LevelManagement::Levels::LevelType, Normal, Tutorial, Bonus)
