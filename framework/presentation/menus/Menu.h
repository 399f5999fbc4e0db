// Screens of the user interface. Menu<> is the base every menu shares (what the manager holds);
// Menu<T> is the base of a concrete menu class T, of which one exists per scene and which is opened and
// closed from anywhere through T::Open() and T::Close(). Every menu's object carries a Canvas.
//
//   class PlayMenu : public Menu<PlayMenu> { ... };   PlayMenu::Open();
#pragma once

#include "engine/data/EditorEvent.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "framework/presentation/Companion.h"
#include "framework/presentation/menus/MenuBase.h"
#include "framework/presentation/menus/MenuManager.h"

namespace Quillfen::Vessant::Common::MenuManagement {

template <typename T>
class Menu : public Menu<void> {
public:
    // Called with the menu when it opens and when it closes; listeners are bound in authored data.
    Engine::EditorEvent<T&> OpenEvent;
    Engine::EditorEvent<T&> CloseEvent;

    void Reflect(Engine::Reflector& r) override {
        Menu<void>::Reflect(r);
        r.Field("OpenEvent", OpenEvent);
        r.Field("CloseEvent", CloseEvent);
    }

    // The menu of type T: the one registered, else the first found in the loaded scenes, inactive objects
    // included; null when there is none.
    static T* Instance() {
        if (T* live = _instance->get()) return live;
        *_instance = Engine::FindObjectOfType<T>(true);
        return _instance->get();
    }

    // Shows this menu through the scene's manager, hiding the one shown; nothing when there is no manager.
    static void Open() {
        if (MenuManager* manager = MenuManager::Instance()) manager->OpenMenu(Instance());
    }
    // Hides the menu shown (whichever it is); nothing when there is no manager, as while scenes tear down.
    static void Close() {
        if (MenuManager* manager = MenuManager::Instance()) manager->CloseMenu(Instance());
    }

    // A concrete menu with an Awake of its own calls this first and stops when the component is gone.
    void Awake() override {
        Presentation::RequireCompanion<Engine::Canvas>(*this);
        if (T* live = _instance->get(); live && live != this) {
            Engine::Destroy(*this);
            return;
        }
        *_instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        OpenEvent.RemoveAllListeners();
        CloseEvent.RemoveAllListeners();
    }

    void OnOpen() override { OpenEvent.Invoke(static_cast<T&>(*this)); }
    void OnClose() override { CloseEvent.Invoke(static_cast<T&>(*this)); }

private:
    inline static Engine::DomainStatic<Engine::Ref<T>> _instance;
};

}  // namespace Quillfen::Vessant::Common::MenuManagement
