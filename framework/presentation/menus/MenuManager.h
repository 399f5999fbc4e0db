// The scene's menu manager: holds every menu, hides them all on creation (optionally opening an initial
// one), and shows at most one at a time.
#pragma once

#include <vector>

#include "engine/runtime/Domain.h"
#include "engine/scene/Component.h"
#include "framework/presentation/menus/MenuBase.h"

namespace Quillfen::Vessant::Common::MenuManagement {

class MenuManager : public Engine::Behaviour {
public:
    // Every menu the manager controls (authored).
    std::vector<Engine::Ref<Menu<>>> menus;
    // Whether the menu at initialMenuIndex opens when the manager is created.
    bool hasInitialMenu = false;
    int initialMenuIndex = 0;

    void Reflect(Engine::Reflector& r) override;

    // The registered manager, else the first found in the loaded scenes (inactive objects included); null
    // when there is none.
    static MenuManager* Instance();

    // Shows `menu`, hiding the one shown first; the menu already shown stays as it is. An absent menu is
    // refused (Engine::NullReferenceError) before anything changes.
    void OpenMenu(Menu<>* menu);
    // Hides the menu shown, whichever it is: the argument is not consulted. Nothing when none is shown.
    void CloseMenu(Menu<>* menu);
    // The menu shown now, or null.
    Menu<>* ActiveMenu() const { return _activeMenu.get(); }

    void Awake() override;

private:
    void OpenMenuInternal(Menu<>& menu);
    void CloseMenuInternal();

    inline static Engine::DomainStatic<Engine::Ref<MenuManager>> _instance;
    Engine::Ref<Menu<>> _activeMenu;
};

}  // namespace Quillfen::Vessant::Common::MenuManagement
