// The kind-independent view of a level record, whatever its content (object template or scene).
#pragma once

#include "framework/levels/records/LevelType.h"

namespace Quillfen::Vessant::Common::LevelManagement::Levels {

class ILevel {
public:
    virtual ~ILevel() = default;
    virtual Levels::LevelType LevelType() const = 0;

protected:
    ILevel() = default;
    ILevel(const ILevel&) = default;
    ILevel& operator=(const ILevel&) = default;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Levels
