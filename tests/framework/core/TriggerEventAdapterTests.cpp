// Trigger contacts forwarded to the adapter's callback lists, and absent lists doing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "framework/core/components/TriggerEventAdapter.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace {

using Quillfen::Vessant::Common::Utility::TriggerEventAdapter;

// Moves a kinematic visitor into and out of a trigger volume and watches which callback lists of
// the adapter are run. The adapter sits on the same object as the trigger collider, and its lists
// are optionals, so enter and stay are created before use while exit is left absent. Physics
// contacts arise only as the runtime advances, so each move is followed by a short run before the
// calls are checked.
TEST(TriggerEventAdapter, ForwardsEnterAndStayAndIgnoresAnAbsentExitList) {
    FrameworkTesting::Runtime rt;
    auto& volume = Engine::GameObject::Create("volume");
    volume.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
    auto& adapter = volume.AddComponent<TriggerEventAdapter>();
    auto& visitor = Engine::GameObject::Create("visitor");
    visitor.transform().SetPosition({5, 0, 0});
    visitor.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    auto& visitorCollider = visitor.AddComponent<Engine::BoxCollider>();

    std::vector<std::string> calls;
    std::vector<Engine::Collider*> others;
    adapter.onVolumeEnter.emplace();
    // The first element names the listener's target and the second is the callable. The address of
    // a local serves as the target here.
    adapter.onVolumeEnter->AddListener({&calls, [&](Engine::Collider& other) {
                                            calls.push_back("enter");
                                            others.push_back(&other);
                                        }});
    adapter.onVolumeStay.emplace();
    adapter.onVolumeStay->AddListener({&others, [&](Engine::Collider&) { calls.push_back("stay"); }});
    ASSERT_FALSE(adapter.onVolumeExit.has_value());

    // Five units apart the boxes do not touch, so these frames show that nothing is forwarded
    // without contact.
    rt.runtime.RunFrames(3);
    EXPECT_TRUE(calls.empty());
    visitor.transform().SetPosition({0, 0, 0});
    rt.runtime.RunFor(0.1);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "enter");
    // Enter comes once per contact, however many steps the run contains, while stay repeats, so
    // only a lower bound is checked for it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "enter"), 1);
    EXPECT_GT(std::count(calls.begin(), calls.end(), "stay"), 0);
    EXPECT_EQ(others, std::vector<Engine::Collider*>{&visitorCollider});
    // Leaving: no exit list, nothing is called.
    const size_t before = calls.size();
    visitor.transform().SetPosition({5, 0, 0});
    rt.runtime.RunFor(0.1);
    EXPECT_EQ(calls.size(), before);
}

}  // namespace
