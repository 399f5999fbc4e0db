// An editor annotation for a text field that names a parameter of an animation controller: which kind of
// parameter it names, and which field of the same class holds the controller. It has no run-time effect;
// inspectors may read it to offer the controller's parameters of that kind.
#pragma once

#include <string>

#include "engine/animation/AnimatorController.h"

namespace Quillfen::Vessant::Attributes {

struct AnimatorParameterAttribute {
    Engine::AnimatorControllerParameterType ParameterType = Engine::AnimatorControllerParameterType::Float;
    std::string AnimatorPropertyName;
};

}  // namespace Quillfen::Vessant::Attributes
