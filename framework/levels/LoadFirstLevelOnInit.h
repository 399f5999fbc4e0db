// Placed in the first game scene: asks the active level loader for the first level of the run, by default
// once before the component's first frame.
#pragma once

#include "framework/core/components/InitActionComponent.h"

namespace Quillfen::Vessant::Common::LevelManagement {

class LoadFirstLevelOnInit final : public Utility::InitActionComponent {
public:
    void PerformAction() override;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement
