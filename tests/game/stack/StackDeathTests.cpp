// A character's death and respawn as its log stack sees them: every carried log thrown off once, nothing
// picked up while dead, and pickup again after the respawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/characters/Character.h"
#include "game/support/ArchipelagoFixture.h"

namespace QuillfenTests {

// A character whose death starts nothing else: no enemy manager is needed to see its stack's side.
class MortalWalker final : public Quillfen::Game::Character {
public:
    // Counts deaths in place of the base class's reaction, which the override does not call.
    int deaths = 0;
    void CharacterDeadEvents() override { ++deaths; }
};
ENGINE_REGISTER_COMPONENT(MortalWalker, Quillfen::Game::Character);

}  // namespace QuillfenTests

namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Vector3;
using QuillfenTests::MortalWalker;

// Adds a second character to the archipelago. The inherited walker and stack members still belong
// to the first one, so tests here use mortal and mortalStack.
class StackDeathTest : public QuillfenTests::ArchipelagoTest {
protected:
    void SetUp() override {
        // Comes first because it starts the runtime and loads the event bus module, both needed
        // before the character is created.
        ArchipelagoTest::SetUp();
        auto& object = Engine::Instantiate(Load("Fixtures/Mortal"), {-2, 1, -2}, Engine::IdentityRotation());
        mortal = object.GetComponent<MortalWalker>();
        mortalStack = object.GetComponentInChildren<Quillfen::Game::PlayerStack>();
        ASSERT_TRUE(mortal && mortalStack);
        Steps(1);
    }
    // The point 0.7 below the character's origin: from a height of 1 that is 0.3, just above the
    // island's top at 0.
    Vector3 MortalFeet() const { return mortal->transform().position() - Vector3(0, 0.7f, 0); }
    GameObject& DropLog() { return SpawnLog(MortalFeet()); }

    MortalWalker* mortal = nullptr;
    Quillfen::Game::PlayerStack* mortalStack = nullptr;
};

TEST_F(StackDeathTest, ADeathThrowsEveryLogOnceAndNothingIsPickedUpUntilTheRespawn) {
    for (int i = 0; i < 7; ++i) {
        DropLog();
        Steps(1);
    }
    // Lets the last pickup hops finish, so that the death finds the logs settled in their slots.
    RunSeconds(1);
    ASSERT_EQ(mortalStack->StackList.size(), 7u);
    // A copy, because the death empties StackList. The references also show whether a log has been
    // destroyed, which the loop below checks first.
    std::vector<Ref<GameObject>> carried(mortalStack->StackList.begin(), mortalStack->StackList.end());

    // Damage equal to the remaining health kills in one blow. No frame runs before the checks, so
    // the throw must happen within this call.
    mortal->TakeDamage(mortal->Health());
    EXPECT_EQ(mortal->deaths, 1);
    EXPECT_TRUE(mortalStack->StackList.empty());
    EXPECT_FALSE(mortalStack->enabled());
    // A thrown log is free again when it has no parent, its body is moved by physics and its
    // collider is on.
    for (auto& log : carried) {
        ASSERT_TRUE(log);
        EXPECT_EQ(log->transform().parent(), nullptr);
        EXPECT_FALSE(log->GetComponent<Engine::Rigidbody>()->isKinematic());
        EXPECT_TRUE(log->GetComponent<Engine::Collider>()->enabled());
    }
    mortal->TakeDamage(1);
    EXPECT_EQ(mortal->deaths, 1) << "a dead character dies once";

    // Lands at the feet of the dead character, where a living one would pick it up; two seconds
    // give a wrong pickup time to show.
    Ref<GameObject> droppedWhileDead = DropLog();
    RunSeconds(2);
    EXPECT_TRUE(mortalStack->StackList.empty());
    ASSERT_TRUE(droppedWhileDead);
    EXPECT_EQ(droppedWhileDead->transform().parent(), nullptr);

    mortal->RespawnCharacter();
    RunSeconds(1);
    EXPECT_TRUE(mortalStack->enabled());
    // Searched for anywhere in the list, since thrown logs lying nearby may be caught as well,
    // before or after it.
    EXPECT_TRUE(std::find(mortalStack->StackList.begin(), mortalStack->StackList.end(), droppedWhileDead) !=
                mortalStack->StackList.end())
        << "the log lying at its feet is caught once the pickup volume is back";
    Ref<GameObject> afterRespawn = DropLog();
    RunSeconds(1);
    // New pickups go to the end of the list, so the log dropped last must be at the back.
    EXPECT_EQ(mortalStack->StackList.back(), afterRespawn);
}

}  // namespace
