// The kind-independent view of a level database: how many levels it holds and each record by index.
#pragma once

#include "framework/levels/records/ILevel.h"

namespace Quillfen::Vessant::Common::LevelManagement::Databases {

class ILevelDatabase {
public:
    virtual ~ILevelDatabase() = default;
    virtual int LevelCount() const = 0;
    // The record at `index`; no wrapping: an index outside 0..LevelCount-1 raises
    // Engine::IndexOutOfRangeError.
    virtual const Levels::ILevel& Item(int index) const = 0;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Databases
