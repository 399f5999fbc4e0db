// The shipped presentation data: the splash scene at the head of the scene list with its logo (a model that
// fades with the logo's group) and configuration module in the registry, and the debug menu resources with
// every button bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "PresentationTestSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/debug/DebugMenu.h"
#include "framework/presentation/debug/DebugMenuSecretTrigger.h"
#include "framework/presentation/splash/SplashScreenConfigModule.h"
#include "framework/presentation/splash/SplashScreenController.h"
#include "framework/presentation/splash/SplashScreenLifetimeEvent.h"

namespace {

using Quillfen::Vessant::Common::DebugMenu;
using Quillfen::Vessant::Common::DebugMenuSecretTrigger;
using Quillfen::Vessant::Common::SplashScreen::SplashSceneLoadBehaviour;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenConfigModule;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenController;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenLifetimeStage;
using Quillfen::Vessant::Common::SplashScreen::Events::SplashScreenLifetimeEvent;

// Replaces the fixture assets with the shipped ones as the only root, so each path below is
// resolved against shipped data.
class ShippedPresentationAssetsTest : public PresentationTesting::PresentationTest {
protected:
    ShippedPresentationAssetsTest()
        : PresentationTest(PresentationTesting::Options(Engine::BuildKind::Development,
                                                        {PresentationTesting::ShippedAssets()})) {}
};

TEST_F(ShippedPresentationAssetsTest, TheSplashSceneLeadsTheSceneListAndFadesItsLogo) {
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_FALSE(Engine::ProjectSettings::Current().scenes.empty());
    EXPECT_EQ(Engine::ProjectSettings::Current().scenes[0], "Scenes/Splash");

    // The registry lists the module (read as data: the registry also names modules of the game layer).
    const Engine::Json registry =
        Engine::AssetDatabase::Current().ReadDocument(0, "Resources/ModuleRegistry");
    std::vector<std::string> listed;
    for (const auto& entry : registry["fields"]["modules"]) listed.push_back(entry.value("asset", ""));
    const auto found = std::find(listed.begin(), listed.end(), "Configuration/SplashScreenConfigModule");
    // The iterator is dereferenced next, so a missing entry has to stop the test here.
    ASSERT_NE(found, listed.end());
    // Loaded through the path found in the registry, which shows that the listed path itself leads
    // to a module of this type.
    auto* module = &Engine::AssetDatabase::Current().Load<SplashScreenConfigModule>(*found);
    EXPECT_EQ(module->SceneLoadBehaviour(), SplashSceneLoadBehaviour::SceneWithBuildIndexOne);
    // Three seconds in all, about 180 frames of 1/60 s; the limit of 200 frames in the loop below
    // leaves a little room.
    EXPECT_FLOAT_EQ(module->FadeInDuration() + module->WaitDuration() + module->FadeOutDuration(), 3);
    // The fixture bootstraps only the event bus configuration, so this module is bootstrapped by
    // hand, before the scene that uses it loads.
    module->Bootstrap();

    std::vector<SplashScreenLifetimeStage> stages;
    float highest = 0;
    // Registered before the scene loads, so that the first stage is not missed.
    Quillfen::Vessant::Common::EventBus::EventBus<SplashScreenLifetimeEvent>::AddListener(
        {&stages, [&stages](const Engine::Object*, SplashScreenLifetimeEvent e) {
             stages.push_back(e.LifetimeStage());
         }});
    // Index 0 is the entry checked at the top, Scenes/Splash. The controller is looked up only
    // after a frame has run.
    Engine::SceneManager::LoadScene(0);
    runtime.RunFrame();
    auto* controller = Engine::FindObjectOfType<SplashScreenController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->logo);
    // Ends as soon as four stages have been reported; the frame limit keeps a splash that stalls
    // from hanging the test.
    for (int i = 0; i < 200 && stages.size() < 4; ++i) {
        runtime.RunFrame();
        // The splash may end within this loop, so the controller is checked for being alive before
        // its logo is read. The peak is collected on the way because the alpha does not stay at
        // it.
        if (controller->IsAlive() && controller->logo) highest = std::max(highest, controller->logo->alpha);
    }
    EXPECT_EQ(stages.size(), 4u);
    EXPECT_FLOAT_EQ(highest, 1);
}

// Follows the alpha from the canvas group to the colour of the material that draws the model.
// Besides matching in each frame, the alpha has to reach 1 and then drop, so a logo that stays
// invisible or never fades out fails.
TEST_F(ShippedPresentationAssetsTest, TheSplashLogoIsAModelUnderTheLogoGroupThatFadesWithIt) {
    auto& module = Engine::AssetDatabase::Current().Load<SplashScreenConfigModule>(
        "Configuration/SplashScreenConfigModule");
    module.Bootstrap();
    Engine::SceneManager::LoadScene(0);
    runtime.RunFrame();
    auto* controller = Engine::FindObjectOfType<SplashScreenController>();
    ASSERT_NE(controller, nullptr);
    Engine::CanvasGroup& group = *controller->logo;
    // Searched below the logo's group, so a model placed elsewhere in the scene would not be
    // found.
    auto* model = group.GetComponentInChildren<Engine::ModelInstance>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->model, nullptr);
    EXPECT_EQ(model->model->path(), "Models/Logo.glb");
    // The two named nodes have to exist in the instance in the scene, not just in the model file.
    EXPECT_TRUE(model->HasNode(model->model->FindNode("Wordmark")));
    EXPECT_TRUE(model->HasNode(model->model->FindNode("Emblem")));
    auto* renderer = model->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Through the fade-in, the wait and the fade-out the model's alpha is the group's, 0 to 1 and back.
    float highest = 0;
    bool faded = false;
    for (int i = 0; i < 200; ++i) {
        runtime.RunFrame();
        // Leaves the loop once the splash is gone; this must precede the reads of the renderer and
        // the group.
        if (!controller->IsAlive() || !model->IsAlive()) break;
        const float alpha = renderer->renderMaterial()->color().a;
        // Compared in each frame, not just at the end, so a model that lags behind its group is
        // reported with the frame number.
        EXPECT_FLOAT_EQ(alpha, group.alpha) << "frame " << i;
        highest = std::max(highest, alpha);
        // Becomes true only after the peak: an alpha below 1 during the fade-in does not count, as
        // the highest value has not reached 1 by then.
        faded = faded || (highest == 1 && alpha < 1);
    }
    EXPECT_FLOAT_EQ(highest, 1);
    EXPECT_TRUE(faded) << "the model fades out again";
}

// Loads the shipped templates by name and instantiates them, so the checks also cover how
// references look in a live copy.
TEST_F(ShippedPresentationAssetsTest, TheDebugResourcesAreComplete) {
    auto* triggerFile = Engine::Resources::Load<Engine::Template>("DebugMenuSecretTrigger");
    ASSERT_NE(triggerFile, nullptr);
    auto& trigger = *Engine::Instantiate(*triggerFile).GetComponent<DebugMenuSecretTrigger>();
    EXPECT_EQ(trigger.pivot, DebugMenuSecretTrigger::Pivot::TopLeft);
    EXPECT_EQ(trigger.clickCount, 5);
    EXPECT_FLOAT_EQ(trigger.duration, 2);
    // No resource of this name is shipped. Loading it gives null and raises no error.
    EXPECT_EQ(Engine::Resources::Load<Engine::Template>("DebugMenuOverride"), nullptr);

    auto* menuFile = Engine::Resources::Load<Engine::Template>("DebugMenu");
    ASSERT_NE(menuFile, nullptr);
    auto& menu = *Engine::Instantiate(*menuFile).GetComponent<DebugMenu>();
    EXPECT_TRUE(menu.levelDropdown);
    // A set, so the order of the buttons in the menu does not matter. Two buttons bound to the
    // same method would count once.
    std::set<std::string> bound;
    for (auto* button : menu.GetComponentsInChildren<Engine::Button>()) {
        // Exactly one listener per button; this has to stop the test, because element 0 is read
        // next.
        ASSERT_EQ(button->onClick.persistentListeners().size(), 1u) << button->name();
        const auto& listener = button->onClick.persistentListeners()[0];
        // The target has to be this very instance: a reference that still led to the template or
        // to another copy would fail.
        EXPECT_EQ(listener.target.get(), &menu) << button->name();
        bound.insert(listener.method);
    }
    // Compared as a whole, so both a missing method and an additional one fail. A button added to
    // the menu needs its method listed here.
    EXPECT_EQ(bound, (std::set<std::string>{"LoadNextLevel", "ReloadCurrentLevel", "LoadLevelWithIndex",
                                            "ToggleUI", "DeleteSaves", "CloseDebugMenu"}));
    menu.CloseDebugMenu();
    runtime.RunFrame();
}

}  // namespace
