// A headless runtime holding two "Ground" islands with two cells of water between them, the bridge grid
// and a walking character (PlayerMovement, the shipped PlayerStack, PlayerGroundBlockPlacer) steered
// through an on-screen joystick by scripted pointer drags.
//
// Island A spans x and z in [-4, 4], island B x in [8, 16] and z in [-4, 4]; both have their top at y = 0.
// Grid cells are 2 units, so the water between them is the cells x = 2 and x = 3 of row -1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "engine/ui/Joystick.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "game/bridge/PlayerGroundBlockPlacer.h"
#include "game/movement/PlayerMovement.h"
#include "game/stack/PlayerStack.h"
#include "game/stack/WoodenLog.h"
#include "support/FixtureRoots.h"

namespace QuillfenTests {

class ArchipelagoTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  // one physics step per frame
    static constexpr float kJoystickRadius = 100;
    static constexpr Engine::Vector2 kPress{540, 600};

    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.assetRoots = Testing::FixturesThenShipped({QUILLFEN_TEST_FIXTURES "/game/world"});
        options.headlessFrameLength = kStep;
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        return options;
    }

    void SetUp() override {
        runtime.Startup();
        ASSERT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep) << "the fixture runs one physics step a frame";
        // Gameplay announces its moments on the event bus, which needs its configuration module.
        registry.modules.push_back(
            &Engine::AssetDatabase::Current().Load<Quillfen::Vessant::Common::ModuleManagement::Module>(
                "Configuration/EventBusConfigModule"));
        registry.Bootstrap();
        Build();
    }

    // An exception escaping a component is logged and the frame goes on; none may go unnoticed here.
    void TearDown() override {
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
        for (const auto& text : log.Texts(Engine::LogLevel::Warning))
            ADD_FAILURE() << "logged warning: " << text;
    }

    // Replaces the whole archipelago with a fresh copy (a walker at rest, nothing carried, no blocks).
    void Rebuild() {
        Engine::DestroyImmediate(*world);
        Build();
    }

    void Build() {
        world = &Engine::Instantiate(Load("Fixtures/Archipelago"));
        auto* walkerTransform = world->transform().Find("Walker");
        ASSERT_NE(walkerTransform, nullptr);
        walker = &walkerTransform->gameObject();
        movement = walker->GetComponent<Quillfen::Game::PlayerMovement>();
        placer = walker->GetComponent<Quillfen::Game::PlayerGroundBlockPlacer>();
        animator = walker->GetComponent<Engine::Animator>();
        body = walker->GetComponent<Engine::Rigidbody>();
        stack = walker->GetComponentInChildren<Quillfen::Game::PlayerStack>();
        joystick = world->GetComponentInChildren<Engine::Joystick>();
        blocks = world->transform().Find("SpawnedBlocks");
        ASSERT_TRUE(movement && placer && animator && body && stack && joystick && blocks);
    }

    static Engine::Template& Load(const std::string& path) {
        return Engine::AssetDatabase::Current().Load<Engine::Template>(path);
    }

    // Puts the walker somewhere before it moves (the fixture's stand-in for a spawn point).
    void PlaceWalker(const Engine::Vector3& position) { walker->transform().SetPosition(position); }

    // A finger goes down on the joystick and, one frame later, holds it deflected by `value` (each axis
    // in -1..1). When this returns, exactly one physics step has seen the deflection.
    void Hold(Engine::Vector2 value) {
        Engine::InputScript script;
        script.At(1).PointerDown(0, kPress).At(2).PointerMove(0, kPress + value * kJoystickRadius);
        Engine::Input::Play(script);
        runtime.RunFrames(2);
    }
    // Moves the held finger to a new deflection; one physics step sees it when this returns.
    void MoveTo(Engine::Vector2 value) {
        Engine::InputScript script;
        script.At(1).PointerMove(0, kPress + value * kJoystickRadius);
        Engine::Input::Play(script);
        runtime.RunFrames(1);
    }
    void Release() {
        Engine::InputScript script;
        script.At(1).PointerUp(0, kPress);
        Engine::Input::Play(script);
        runtime.RunFrames(1);
    }

    void Steps(int count) { runtime.RunFrames(count); }
    void RunSeconds(double seconds) { runtime.RunFor(seconds); }

    Engine::GameObject& SpawnLog(const Engine::Vector3& position) {
        return Engine::Instantiate(Load("Prefabs/WoodenLog"), position, Engine::IdentityRotation());
    }
    // Drops logs one a frame at the walker's feet (each is caught in the frame after it appears), then
    // lets the pickup hops finish.
    void GiveLogs(int count) {
        for (int i = 0; i < count; ++i) {
            SpawnLog(walker->transform().position() - Engine::Vector3(0, 0.7f, 0));
            runtime.RunFrames(1);
        }
        runtime.RunFor(1.0);
    }

    Engine::Vector3 WalkerPosition() const { return walker->transform().position(); }
    float Yaw() const { return walker->transform().eulerAngles().y; }
    int CarriedCount() const { return static_cast<int>(stack->StackList.size()); }
    int BlockCount() const { return blocks->childCount(); }

    Engine::LogCapture log;
    Engine::Runtime runtime{Options()};
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
    Engine::GameObject* world = nullptr;
    Engine::GameObject* walker = nullptr;
    Quillfen::Game::PlayerMovement* movement = nullptr;
    Quillfen::Game::PlayerGroundBlockPlacer* placer = nullptr;
    Quillfen::Game::PlayerStack* stack = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::Joystick* joystick = nullptr;
    Engine::Transform* blocks = nullptr;
};

}  // namespace QuillfenTests
