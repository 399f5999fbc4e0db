// Behaviours are called only for the per-frame callbacks their type overrides, in the order they woke up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "support/HeadlessRuntime.h"

namespace {

// Collects one "name.Callback" entry per call, written by the small behaviour types below and
// compared as a whole by the tests. The first test only checks the callback masks computed from
// the types; the other two run frames and check who was called and in what order. The list is
// shared by the whole file, so a test clears it before the frames it wants to measure.
std::vector<std::string> calls;

struct NoCallbacks : Engine::Behaviour {};
struct UpdateOnly : Engine::Behaviour {
    void Update() override { calls.push_back(name() + ".Update"); }
};
// Overrides nothing itself; its mask has to come from the base type.
struct InheritsUpdate : UpdateOnly {};
struct HidesItsLateUpdate : Engine::Behaviour {
private:
    // Being private, this override cannot be named from outside the type, yet it must still be
    // found and called.
    void LateUpdate() override { calls.push_back(name() + ".LateUpdate"); }
};
struct StartAndFixed : Engine::Behaviour {
    void Start() override { calls.push_back(name() + ".Start"); }
    void FixedUpdate() override { calls.push_back(name() + ".FixedUpdate"); }
};
// Overriding a single trigger callback is enough for the whole kTriggerCallbacks value.
struct TriggerExitOnly : Engine::Behaviour {
    void OnTriggerExit(Engine::Collider&) override {}
};

TEST(BehaviourCallbacks, AreThoseTheTypeOrItsBasesOverride) {
    using Engine::Behaviour;
    struct Case {
        const char* type;
        std::uint8_t mask, expected;
    };
    const Case cases[] = {
        {"NoCallbacks", Behaviour::CallbacksOf<NoCallbacks>(), 0},
        {"UpdateOnly", Behaviour::CallbacksOf<UpdateOnly>(), Engine::kUpdateCallback},
        {"InheritsUpdate", Behaviour::CallbacksOf<InheritsUpdate>(), Engine::kUpdateCallback},
        {"HidesItsLateUpdate", Behaviour::CallbacksOf<HidesItsLateUpdate>(), Engine::kLateUpdateCallback},
        {"StartAndFixed", Behaviour::CallbacksOf<StartAndFixed>(),
         Engine::kStartCallback | Engine::kFixedUpdateCallback},
        {"TriggerExitOnly", Behaviour::CallbacksOf<TriggerExitOnly>(), Engine::kTriggerCallbacks},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mask, c.expected) << c.type;
}

TEST(BehaviourCallbacks, AreCalledInWakeUpOrderOnlyWhereOverridden) {
    Testing::HeadlessRuntime headless;
    calls.clear();
    Engine::GameObject::Create("a").AddComponent<UpdateOnly>();
    Engine::GameObject::Create("b").AddComponent<NoCallbacks>();
    Engine::GameObject::Create("c").AddComponent<HidesItsLateUpdate>();
    Engine::GameObject::Create("d").AddComponent<StartAndFixed>();
    Engine::GameObject::Create("e").AddComponent<InheritsUpdate>();
    headless.runtime.clock().fixedDeltaTime = 1.0f / 60.0f;  // one fixed step per frame
    headless.runtime.RunFrames(1);
    // Each phase runs over all behaviours before the next begins, so c, created before d, still
    // comes last with its LateUpdate; b has no callbacks and leaves no entry.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"d.Start", "d.FixedUpdate", "a.Update", "e.Update", "c.LateUpdate"}));
}

TEST(BehaviourCallbacks, KeepTheirOrderWhenManyBehavioursHaveGone) {
    Testing::HeadlessRuntime headless;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < 200; ++i)
        objects.push_back(
            &Engine::GameObject::Create(std::to_string(i)).AddComponent<UpdateOnly>().gameObject());
    headless.runtime.RunFrames(1);
    // Keeps 3, 13, 23 and so on up to 193: 20 of the 200 stay, with gaps between them.
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 3) Engine::Destroy(*objects[i]);
    headless.runtime.RunFrames(1);  // the holes are closed at this frame's end
    Engine::GameObject::Create("late").AddComponent<UpdateOnly>();
    // Drops the entries of the first two frames, so only the frame after the removal counts.
    calls.clear();
    headless.runtime.RunFrames(1);
    std::vector<std::string> expected;
    for (int i = 3; i < 200; i += 10) expected.push_back(std::to_string(i) + ".Update");
    expected.push_back("late.Update");
    EXPECT_EQ(calls, expected);
}

}  // namespace
