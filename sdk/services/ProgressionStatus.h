// The status of an analytics progression event, with the numbers the analytics service records.
#pragma once

#include <cstdint>

#include "engine/core/Text.h"

namespace Quillfen::SDK::Services {

enum class ProgressionStatus : std::int32_t { Start = 1, Complete = 2, Fail = 3 };

// True for the three statuses above (a number read back from storage may be anything).
constexpr bool IsProgressionStatus(std::int64_t value) {
    return value >= 1 && value <= 3;
}

}  // namespace Quillfen::SDK::Services

ENGINE_ENUM(Quillfen::SDK::Services::ProgressionStatus, Start, Complete, Fail)
