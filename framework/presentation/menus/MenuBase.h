// What every menu offers the menu manager: Menu<> (Menu<void>), the common base of the Menu<T> classes.
#pragma once

#include "engine/scene/Component.h"

namespace Quillfen::Vessant::Common::MenuManagement {

template <typename T = void>
class Menu;

template <>
class Menu<void> : public Engine::Behaviour {
public:
    // The menu has just been shown.
    virtual void OnOpen() = 0;
    // The menu has just been hidden.
    virtual void OnClose() = 0;
};

}  // namespace Quillfen::Vessant::Common::MenuManagement
