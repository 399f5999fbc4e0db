// Showing one menu at a time: the manager's creation, opening and closing.
#include "framework/presentation/menus/MenuManager.h"

#include "engine/core/Required.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace Quillfen::Vessant::Common::MenuManagement {

void MenuManager::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("menus", menus);
    r.Field("hasInitialMenu", hasInitialMenu);
    r.Field("initialMenuIndex", initialMenuIndex);
}

MenuManager* MenuManager::Instance() {
    if (MenuManager* live = _instance->get()) return live;
    *_instance = Engine::FindObjectOfType<MenuManager>(true);
    return _instance->get();
}

void MenuManager::Awake() {
    if (MenuManager* live = _instance->get(); live && live != this) {
        Engine::Destroy(*this);
        return;
    }
    *_instance = this;
    for (size_t i = 0; i < menus.size(); ++i) {
        // Activating each menu once wakes it up, so that it registers as the instance of its class even
        // when its object starts inactive.
        Engine::GameObject& object = menus[i]->gameObject();
        object.SetActive(true);
        object.SetActive(false);
        if (hasInitialMenu && static_cast<int>(i) == initialMenuIndex) OpenMenuInternal(*menus[i]);
    }
}

void MenuManager::OpenMenu(Menu<>* menu) {
    if (menu == _activeMenu.get()) return;
    OpenMenuInternal(Engine::Required(menu));
}

void MenuManager::CloseMenu(Menu<>*) {
    if (_activeMenu) CloseMenuInternal();
}

void MenuManager::OpenMenuInternal(Menu<>& menu) {
    if (_activeMenu) CloseMenuInternal();
    _activeMenu = &menu;
    menu.gameObject().SetActive(true);
    menu.OnOpen();
}

void MenuManager::CloseMenuInternal() {
    Menu<>& menu = *_activeMenu;
    menu.gameObject().SetActive(false);
    menu.OnClose();
    _activeMenu = nullptr;
}

ENGINE_REGISTER_COMPONENT(MenuManager, Engine::Behaviour);

}  // namespace Quillfen::Vessant::Common::MenuManagement
