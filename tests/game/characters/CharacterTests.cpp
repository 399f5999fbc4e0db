// A character's weapon hand-over and level label, its health at the end of a hit, the flash of a hit it
// survives, and the label's turn toward the camera.
#include <gtest/gtest.h>

#include "engine/core/Exception.h"
#include "engine/render/Material.h"
#include "engine/render/TextLabel.h"
#include "game/ai/EnemyAI.h"
#include "game/characters/Weapon.h"
#include "game/support/PlayLevelFixture.h"

namespace {

using Engine::Vector3;
using QuillfenTests::PlayLevelTest;

class CharacterTest : public PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        Spawn();
    }
    static std::string LabelOf(Quillfen::Game::Character& character) {
        return character.transform().Find("LevelLabel")->GetComponent<Engine::TextLabel>()->text;
    }
    Engine::GameObject& NewSword(const Vector3& at) {
        auto& sword =
            Engine::Instantiate(Load<Engine::Template>("Prefabs/WoodenSword"), at, Engine::Euler(30, 60, 10));
        sword.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        return sword;
    }
    static bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-3f; }
};

TEST_F(CharacterTest, AChestsWeaponReplacesTheHeldOneAndSettlesInTheHand) {
    Engine::Ref<Engine::GameObject> old(player->MyWeapon());
    ASSERT_TRUE(old);
    Engine::Transform& socket = *old->transform().parent();
    // What a chest does for a player whose stored level starts at 1: one more level and point of damage,
    // then the new weapon.
    ASSERT_EQ(player->characterLevel, 1);
    player->IncreaseDamage();
    auto& sword = NewSword({0, 3, 0});
    player->GetNewWeapon(sword);

    EXPECT_FALSE(old);
    EXPECT_EQ(player->MyWeapon(), &sword);
    EXPECT_EQ(sword.transform().parent(), &socket);
    EXPECT_EQ(player->characterLevel, 2);
    EXPECT_FLOAT_EQ(player->MyDamageDealer()->Damage, 2.f);
    EXPECT_EQ(LabelOf(*player), "Lv. 1");

    RunSeconds(0.55);
    EXPECT_TRUE(Near(sword.transform().localPosition(), Vector3(0)));
    EXPECT_LT(glm::angle(sword.transform().localRotation()), 1e-2f);
    EXPECT_TRUE(Near(sword.transform().localScale(), Vector3(1)));
}

TEST_F(CharacterTest, ARivalsLabelShowsItsStoredLevelAndItsAIIsToldOfTheNewWeapon) {
    auto* ai = rival->GetComponent<Quillfen::Game::EnemyAI>();
    ASSERT_FALSE(ai->haveNewWeapon);
    rival->IncreaseDamage();
    rival->GetNewWeapon(NewSword({2, 3, 0}));
    EXPECT_EQ(LabelOf(*rival), "Lv. 1");
    EXPECT_TRUE(ai->haveNewWeapon);
    // The player's label stays one below its stored level.
    player->GetNewWeapon(NewSword({-2, 3, 0}));
    EXPECT_EQ(LabelOf(*player), "Lv. 0");
}

TEST_F(CharacterTest, AnObjectThatIsNoWeaponIsRefusedAndTheHeldWeaponStays) {
    Engine::Ref<Engine::GameObject> held(player->MyWeapon());
    auto& rock = Engine::GameObject::Create("Rock");
    EXPECT_THROW(player->GetNewWeapon(rock), Engine::NullReferenceError);
    Frames(1);
    EXPECT_TRUE(held);
    EXPECT_EQ(player->MyWeapon(), held.get());
    EXPECT_EQ(rock.transform().parent(), nullptr);
}

TEST_F(CharacterTest, DamageBeyondTheRemainingHealthLeavesExactlyZero) {
    struct Case {
        const char* name;
        float damage;
        float expected;
        bool dead;
    };
    for (const Case& c : {Case{"part of it", 3, 7, false}, Case{"all of it", 10, 0, true},
                          Case{"more than all", 25.5f, 0, true}}) {
        SCOPED_TRACE(c.name);
        player->SetHealth(10);
        static_cast<Quillfen::Game::Damageable*>(player)->Damageable::TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(player->Health(), c.expected);
        EXPECT_EQ(player->IsDead(), c.dead);
    }
    // Nothing more comes off a damageable at zero.
    player->Damageable::TakeDamage(4);
    EXPECT_FLOAT_EQ(player->Health(), 0.f);
}

TEST_F(CharacterTest, AHitThatIsSurvivedFlashesTheBodyForAMomentAndADeathKeepsTheBodysOwnMaterial) {
    Engine::Material* own = rival->mySkinMesh->sharedMaterial();
    Engine::Material& flash = Load<Engine::Material>("Materials/HitFlash");
    ASSERT_NE(own, &flash);
    rival->TakeDamage(1);
    EXPECT_EQ(rival->mySkinMesh->sharedMaterial(), &flash);
    EXPECT_TRUE(rival->IsFlashing());
    rival->TakeDamage(1);  // a second hit during the flash does not lengthen or stack it
    RunSeconds(0.2);
    EXPECT_EQ(rival->mySkinMesh->sharedMaterial(), own);
    EXPECT_FALSE(rival->IsFlashing());

    // Killed while flashing: the death greying covers the body's own material, which comes back later.
    rival->TakeDamage(1);
    ASSERT_TRUE(rival->IsFlashing());
    rival->TakeDamage(1000);
    EXPECT_FALSE(rival->IsFlashing());
    EXPECT_NE(rival->mySkinMesh->sharedMaterial(), &flash);
    ASSERT_TRUE(RunUntil([&] { return !rival->IsDied(); }, 10));
    EXPECT_EQ(rival->mySkinMesh->sharedMaterial(), own);
}

TEST_F(CharacterTest, TheLevelLabelFacesTheCameraWithoutTurningAboutTheVerticalAxis) {
    Engine::Transform& label = *player->transform().Find("LevelLabel");
    // Walk somewhere the camera sees from the side.
    ASSERT_TRUE(WalkTo({-3, 1, 1}));
    Frames(1);
    const Vector3 camera = level->transform().Find("Main Camera")->position();
    const Vector3 look = Engine::EulerAngles(Engine::LookRotation(camera - label.position()));
    const Engine::Quaternion expected = Engine::Euler(-look.x, 0, -look.z);
    EXPECT_LT(glm::angle(label.rotation() * glm::inverse(expected)), 1e-3f);
    const float yaw = label.eulerAngles().y;
    EXPECT_TRUE(yaw < 1e-3f || yaw > 360 - 1e-3f) << yaw;

    // Without a main camera the label keeps its turn and nothing fails.
    Engine::DestroyImmediate(level->transform().Find("Main Camera")->gameObject());
    const Engine::Quaternion kept = label.rotation();
    Frames(5);
    EXPECT_LT(glm::angle(label.rotation() * glm::inverse(kept)), 1e-4f);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
