// Tests that UI loads from authored files and works like UI built in code: a canvas template whose
// button's onClick names a method of another component, clicked by a scripted tap.
#include <gtest/gtest.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/MethodRegistry.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessRuntime.h"

namespace UiDataTests {

// Counts calls so that a tap can be followed from scripted input through an authored button to a
// method found by name. The component and its method are registered at file scope, the test loads
// and instantiates the canvas template, and a played script then delivers the taps while frames
// run.
class UiDataClickCounter : public Engine::Behaviour {
public:
    int count = 0;
    void Count() { ++count; }
};

}  // namespace UiDataTests

ENGINE_REGISTER_COMPONENT(UiDataTests::UiDataClickCounter, Engine::Behaviour);
// An authored listener holds only the method's name, so Count must be registered for onClick to
// reach it.
ENGINE_REGISTER_METHOD(UiDataTests::UiDataClickCounter, Count);

namespace {

TEST(UiDataTest, AnAuthoredButtonCallsItsPersistentListenerWhenTapped) {
    Engine::RuntimeOptions options = Testing::BareOptions();
    // Asset names such as "Prefabs/Hud" are resolved below this folder.
    options.assetRoots = {std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "ui"};
    Engine::Runtime runtime(options);
    runtime.Startup();

    auto& hud = Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Hud"));
    EXPECT_EQ(hud.GetComponent<Engine::Canvas>()->sortingOrder, 2);
    auto* play = hud.transform().Find("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<Engine::RectTransform>()->GetScreenRect(),
              (Engine::Rect{100, 200, 300, 100}));
    // Checked before any tap, so a listener lost in loading is told apart from a tap that went
    // astray.
    ASSERT_EQ(play->GetComponent<Engine::Button>()->onClick.persistentListeners().size(), 1u);

    Engine::InputScript script;
    // The button covers x 100 to 400 and y 200 to 300: the first tap lands inside it, the second
    // at (50, 50) misses.
    script.At(1).Tap(0, {150, 250}).Wait(1).Tap(0, {50, 50});
    Engine::Input::Play(script);
    runtime.RunFrames(script.lastFrame());
    // Exactly one call: zero would mean that the listener was not reached, two that the tap
    // outside the button counted as well.
    EXPECT_EQ(hud.GetComponent<UiDataTests::UiDataClickCounter>()->count, 1);
}

}  // namespace
