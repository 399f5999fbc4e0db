// The shipped characters as models: the rigged body stands on the capsule's bottom, the weapon is held in
// the model's right hand and follows the animator's clips, which keep the podium states moving and lay a
// dead body on the ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/model/ModelInstance.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/characters/Weapon.h"
#include "game/support/PlayLevelFixture.h"

namespace {

using Engine::Vector3;
using QuillfenTests::PlayLevelTest;

class CharacterModelTest : public PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        Spawn();
    }
    static Engine::ModelInstance& ModelOf(Quillfen::Game::Character& character) {
        auto* instance = character.GetComponentInChildren<Engine::ModelInstance>();
        EXPECT_NE(instance, nullptr);
        return *instance;
    }
    // Where the right hand is in the model's own space: its height above the feet and how far forward.
    static Vector3 Hand(Quillfen::Game::Character& character) {
        Engine::ModelInstance& model = ModelOf(character);
        return model.transform().InverseTransformPoint(model.FindNode("Hand.R")->position());
    }
};

TEST_F(CharacterModelTest, EachCharacterStandsOnItsCapsuleAndHoldsItsWeaponInTheModelsRightHand) {
    for (Quillfen::Game::Character* character :
         {static_cast<Quillfen::Game::Character*>(player), static_cast<Quillfen::Game::Character*>(rival)}) {
        SCOPED_TRACE(character->gameObject().name());
        Engine::ModelInstance& model = ModelOf(*character);
        ASSERT_NE(model.model, nullptr);
        EXPECT_EQ(model.model->path(), "Models/Character.glb");
        // Drawn skinned, with the body material the game swaps (colours, hit flash, grey at death).
        auto* renderer = model.GetComponent<Engine::SkinnedMeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->sharedMesh, Engine::PrimitiveMesh::None);
        EXPECT_EQ(renderer, &*character->mySkinMesh);

        auto* capsule = character->GetComponent<Engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        const float feet = capsule->center().y - capsule->height() / 2;
        EXPECT_NEAR(model.transform().localPosition().y, feet, 1e-5f);

        Engine::Transform* hand = model.FindNode("Hand.R");
        ASSERT_NE(hand, nullptr);
        Engine::GameObject* weapon = character->MyWeapon();
        ASSERT_NE(weapon, nullptr);
        ASSERT_NE(weapon->GetComponent<Quillfen::Game::Weapon>(), nullptr);
        EXPECT_TRUE(weapon->transform().IsChildOf(*hand));
        // The blade points forward out of the hanging hand, the way the character faces.
        const Vector3 blade = weapon->transform().TransformDirection({0, 1, 0});
        const Vector3 facing = character->transform().forward();
        EXPECT_GT(glm::dot(blade, facing), 0.9f);
    }
}

TEST_F(CharacterModelTest, TheHeldWeaponFollowsTheAttackClipOverTheHeadAndBack) {
    auto& animator = *player->GetComponent<Engine::Animator>();
    RunSeconds(0.2);
    animator.Play("Attack");
    // Seconds into the chop (0.5 s long): wound up over the head at 0.12 s, struck down in front by
    // 0.22 s, hanging at the hip again when it has ended.
    const struct {
        double at;
        float minHeight, maxHeight, minForward, maxForward;
    } rows[] = {
        {0.12, 1.6f, 2.4f, -0.5f, 0.2f}, {0.22, 0.8f, 1.3f, 0.2f, 0.6f}, {0.6, 0.75f, 1.0f, -0.1f, 0.1f}};
    double now = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        RunSeconds(row.at - now);
        now = row.at;
        const Vector3 hand = Hand(*player);
        EXPECT_GT(hand.y, row.minHeight);
        EXPECT_LT(hand.y, row.maxHeight);
        EXPECT_GT(hand.z, row.minForward);
        EXPECT_LT(hand.z, row.maxForward);
        Engine::GameObject* weapon = player->MyWeapon();
        ASSERT_NE(weapon, nullptr);
        EXPECT_LT(
            glm::distance(weapon->transform().position(), ModelOf(*player).FindNode("Hand.R")->position()),
            0.2f)
            << "the sword goes along with the hand";
    }
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(CharacterModelTest, EveryPodiumStateKeepsTheBodyMovingAndAboveTheGroundAndDeathLaysItDown) {
    auto& animator = *player->GetComponent<Engine::Animator>();
    Engine::ModelInstance& model = ModelOf(*player);
    const auto hips = [&] {
        return model.transform().InverseTransformPoint(model.FindNode("Hips")->position());
    };
    // The crying shakes where the dances swing.
    const struct {
        const char* state;
        float minTravel;
    } rows[] = {{"Dance1", 0.5f}, {"Dance2", 0.5f}, {"Dance3", 0.5f}, {"Cry", 0.15f}};
    for (const auto& [state, minTravel] : rows) {
        SCOPED_TRACE(state);
        animator.Play(state);
        RunSeconds(0.1);
        float lowest = 1e9f, travel = 0;
        Vector3 last = Hand(*player);
        for (int i = 0; i < 40; ++i) {
            RunSeconds(0.05);
            lowest = std::min({lowest, hips().y, Hand(*player).y});
            travel += glm::distance(Hand(*player), last);
            last = Hand(*player);
        }
        EXPECT_GT(lowest, 0.3f) << "nothing goes through the floor";
        EXPECT_GT(travel, minTravel) << "stands still";
    }
    animator.SetBool("Death", true);
    RunSeconds(1.2);
    EXPECT_LT(hips().y, 0.35f) << "lying on the ground";
    EXPECT_GT(hips().y, 0.05f) << "not in it";
}

}  // namespace
