// A model shown on an object: authored children taking the place of the nodes they are named after, those
// and the nodes above them built as objects under the object, the rest kept in the pose array, and the
// animator's clips moving both.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Exception.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/model/ModelInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace {

Engine::RuntimeOptions Options(bool drawing) {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    options.poseEveryModelNode = drawing;
    options.headlessFrameLength = 1.0 / 16;
    options.assetRoots = {QUILLFEN_TEST_FIXTURES "/model"};
    return options;
}

struct ModelInstanceTest : ::testing::TestWithParam<bool> {
    Engine::Runtime runtime{Options(GetParam())};
    Engine::GameObject* waver = nullptr;
    Engine::ModelInstance* instance = nullptr;

    ModelInstanceTest() {
        runtime.Startup();
        waver =
            &Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Waver"));
        instance = waver->GetComponentInChildren<Engine::ModelInstance>();
    }
    Engine::Animator& animator() { return *waver->GetComponent<Engine::Animator>(); }
    float ArmY() { return instance->FindNode("Arm")->localPosition().y; }
};

TEST_P(ModelInstanceTest, BuildsTheAuthoredNodeAndThoseAboveItAsObjectsAndKeepsTheRestInThePoseArray) {
    Engine::Transform& model = instance->transform();
    ASSERT_NE(model.Find("Root/Arm/Hand/Ring"),
              nullptr);  // the authored hand, moved into place with its child
    EXPECT_EQ(model.childCount(), 1);
    EXPECT_EQ(instance->FindNode("Hand"), model.Find("Root/Arm/Hand"));
    EXPECT_EQ(instance->FindNode("Hand")->localPosition(), Engine::Vector3(0, 0.5f, 0));
    EXPECT_TRUE(instance->IsReadByGameplay(2));   // Hand
    EXPECT_TRUE(instance->IsReadByGameplay(1));   // Arm, above it
    EXPECT_FALSE(instance->IsReadByGameplay(3));  // Body
    EXPECT_EQ(model.Find("Root/Body"), nullptr);
    EXPECT_EQ(instance->NodeTransform(3), nullptr);
    EXPECT_TRUE(instance->HasNode(3));
    EXPECT_FALSE(instance->HasNode(4));
}

TEST_P(ModelInstanceTest, ANodeInThePoseArrayFollowsTheObjectsAboveItAndTheirActiveState) {
    Engine::Matrix4 world;
    instance->FindNode("Root")->SetLocalPosition({0, 2, 0});
    ASSERT_TRUE(instance->NodeWorld(3, world));  // Body, below the Root object
    EXPECT_EQ(Engine::Vector3(world[3]), Engine::Vector3(0, 2, 0));
    instance->FindNode("Root")->gameObject().SetActive(false);
    EXPECT_FALSE(instance->NodeWorld(3, world));

    // Nothing of a model without authored nodes is an object: its nodes are drawn below the model's object.
    auto& bare =
        Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/BareWaver"));
    const auto* shown = bare.GetComponentInChildren<Engine::ModelInstance>();
    EXPECT_EQ(shown->transform().childCount(), 0);
    bare.transform().SetPosition({3, 0, 0});
    ASSERT_TRUE(shown->NodeWorld(2, world));  // Hand, below Arm and Root
    EXPECT_EQ(Engine::Vector3(world[3]), Engine::Vector3(3, 1.5f, 0));
    std::vector<Engine::Matrix4> matrices;
    shown->SkinMatrices(0, matrices);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0] * Engine::Vector4(0, 1, 0, 1), Engine::Vector4(3, 1, 0, 1));
    EXPECT_EQ(matrices[1] * Engine::Vector4(0, 1.5f, 0, 1), Engine::Vector4(3, 1.5f, 0, 1));
    bare.SetActive(false);
    EXPECT_FALSE(shown->NodeWorld(2, world));
    EXPECT_FALSE(shown->NodeWorld(4, world));  // no such node
}

TEST_P(ModelInstanceTest, TheClipMovesTheAttachmentPointAsTheStatePlays) {
    // Frames of 1/16 s; the first step enters the state at time 0.
    const struct {
        int frames;
        float armY;
    } rows[] = {{1, 1}, {8, 1.5f}, {4, 1.75f}, {8, 1.75f}, {4, 1.5f}};
    for (const auto& row : rows) {
        runtime.RunFrames(row.frames);
        EXPECT_NEAR(ArmY(), row.armY, 1e-4f) << "after frame " << Engine::Time::frameCount();
    }
    Engine::Transform* ring = instance->transform().Find("Root/Arm/Hand/Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_NEAR(ring->position().y, ArmY() + 0.5f, 1e-4f);  // the authored child rides along
}

TEST_P(ModelInstanceTest, SkinMatricesCarryTheBindPoseToWhereTheJointsAreNow) {
    waver->transform().SetPosition({3, 0, 0});
    std::vector<Engine::Matrix4> matrices;
    instance->SkinMatrices(0, matrices);
    ASSERT_EQ(matrices.size(), 2u);
    // At rest a joint's matrix moves its bind pose by the object's offset alone.
    EXPECT_EQ(matrices[0] * Engine::Vector4(0, 1, 0, 1), Engine::Vector4(3, 1, 0, 1));
    instance->FindNode("Arm")->SetLocalPosition({0, 2, 0});
    instance->SkinMatrices(0, matrices);
    EXPECT_EQ(matrices[0] * Engine::Vector4(0, 1, 0, 1), Engine::Vector4(3, 2, 0, 1));
    EXPECT_EQ(matrices[1] * Engine::Vector4(0, 1.5f, 0, 1),
              Engine::Vector4(3, 2.5f, 0, 1));  // the hand, below
    instance->SkinMatrices(5, matrices);
    EXPECT_TRUE(matrices.empty());
}

TEST_P(ModelInstanceTest, ASpeedParameterScalesTheClip) {
    animator().SetFloat("WaveSpeed", 2);
    runtime.RunFrames(5);  // entry, then 4 steps of 1/16 s at twice the speed: 0.5 s into the clip
    EXPECT_NEAR(ArmY(), 1.5f, 1e-4f);
}

TEST_P(ModelInstanceTest, ACrossFadeBlendsTheLeftClipIntoTheEnteredStateOverTheTransition) {
    runtime.RunFrames(9);  // 0.5 s into Wave: arm at 1.5
    animator().SetBool("Stop", true);
    runtime.RunFrames(1);  // the transition starts; Still has no clip, so it fades to the rest pose (y 1)
    ASSERT_TRUE(animator().IsInTransition());
    // Wave keeps playing under the fade: the arm is Wave's height mixed toward the rest height 1.
    const struct {
        int frames;
        float weight;
        float armY;
    } rows[] = {{1, 0.125f, 1.546875f}, {1, 0.25f, 1.515625f}, {2, 0.5f, 1.40625f}, {3, 0.875f, 1.125f}};
    for (const auto& row : rows) {
        runtime.RunFrames(row.frames);
        SCOPED_TRACE(row.weight);
        ASSERT_TRUE(animator().IsInTransition());
        EXPECT_NEAR(animator().TransitionWeight(), row.weight, 1e-5f);
        EXPECT_NEAR(ArmY(), row.armY, 1e-4f);
    }
    runtime.RunFrames(1);
    EXPECT_FALSE(animator().IsInTransition());
    EXPECT_EQ(animator().TransitionWeight(), 0);
    EXPECT_EQ(animator().CurrentStateName(), "Still");
    EXPECT_NEAR(ArmY(), 1, 1e-5f);
}

TEST_P(ModelInstanceTest, RunsThatDrawNothingPoseOnlyTheNodesGameplayReads) {
    // Nothing reads the bare waver's nodes: only a drawing run poses them.
    auto& bare =
        Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/BareWaver"));
    const auto* shown = bare.GetComponentInChildren<Engine::ModelInstance>();
    EXPECT_FALSE(shown->HasNodesReadByGameplay());
    runtime.RunFrames(9);                                                                // 0.5 s into Wave
    EXPECT_NEAR(shown->NodeLocalPose(1).translation.y, GetParam() ? 1.5f : 1.f, 1e-4f);  // Arm
    EXPECT_NEAR(ArmY(), 1.5f, 1e-4f);  // the held waver's arm is read, and posed in either run
}

TEST_P(ModelInstanceTest, EachClipListsItsOwnChannelsThatMoveNodesGameplayReads) {
    // Root (0), Arm (1) and Hand (2) are read, Body (3) is not; node 9 is none of the model's.
    auto clipOf = [](std::vector<int> nodes) {
        Engine::AnimationClip clip;
        for (int node : nodes) {
            Engine::AnimationChannel channel;
            channel.node = node;
            clip.channels.push_back(channel);
        }
        return clip;
    };
    const Engine::AnimationClip first = clipOf({3, 1, 2, 9});
    const Engine::AnimationClip second = clipOf({2, 3});
    const Engine::AnimationClip none = clipOf({3, 9});
    using Channels = std::vector<int>;
    EXPECT_EQ(instance->ChannelsReadByGameplay(first), (Channels{1, 2}));
    EXPECT_EQ(instance->ChannelsReadByGameplay(second), (Channels{0}));
    EXPECT_EQ(instance->ChannelsReadByGameplay(none), (Channels{}));
    EXPECT_EQ(instance->ChannelsReadByGameplay(first), (Channels{1, 2})) << "asked again";
    EXPECT_EQ(instance->NodesReadByGameplay(), (Channels{0, 1, 2}));
}

TEST(ModelNamedByATemplate, AMissingOrTruncatedFileEndsInAnErrorNamingIt) {
    Engine::Runtime runtime{Options(false)};
    runtime.Startup();
    for (const auto& [prefab, file] : {std::pair{"Prefabs/MissingModel", "Models/Absent.glb"},
                                       std::pair{"Prefabs/TruncatedModel", "Models/Truncated.glb"}}) {
        SCOPED_TRACE(prefab);
        std::string error;
        try {
            Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(prefab));
        } catch (const Engine::Exception& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(file), std::string::npos) << "error: " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingOrNot, ModelInstanceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Drawing" : "GameplayOnly"; });

}  // namespace
