// Weapon chests in play: the opening timeline, who may open a chest, opening once, and the tier greying
// of the chest colour manager.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/ModelInstance.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "framework/events/EventBus.h"
#include "game/characters/DamageDealer.h"
#include "game/characters/Weapon.h"
#include "game/chests/ChestColorManager.h"
#include "game/chests/WeaponChest.h"
#include "game/core/PlayerGetsNewWeapon.h"
#include "game/support/ArenaFixture.h"

namespace QuillfenTests {
namespace {

using Quillfen::Game::Character;
using Quillfen::Game::ChestColorManager;
using Quillfen::Game::PlayerGetsNewWeapon;
using Quillfen::Game::WeaponChest;
using WeaponBus = Quillfen::Vessant::Common::EventBus::EventBus<PlayerGetsNewWeapon>;

// Plays weapon chests in a spawned arena level: characters are walked onto a chest, and the lid,
// weapon, levels and labels are checked at set game times after it opens. The first fixture
// listens on the static weapon bus and keeps a count and the last sender, so a test can tell
// whether the player obtained a weapon and from which chest. The second fixture gives the level's
// colour manager its own two lists of chests and mostly emits the event itself, without any chest
// opening. Both need the level spawned first, because the chest and the manager are looked up in
// it.
class WeaponChestTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        Prepare();
        // Subscribing stays out of Prepare, which the level limit test calls again for each case:
        // one subscription has to match the one removal in TearDown.
        WeaponBus::AddListener({this, &WeaponChestTest::OnWeapon});
    }
    // A fresh level with a still rival and no free log drops.
    void Prepare() {
        Spawn();
        Idle(*rival);
        StopLogDrops();
        chestObject = &Find("Chests/ChestA");
        chest = chestObject->GetComponent<WeaponChest>();
        ASSERT_NE(chest, nullptr);
        chestRef = chestObject;
    }
    void TearDown() override {
        // The bus holds a pointer to this fixture, so the same object and method pair must be
        // taken off before the fixture is destroyed.
        WeaponBus::RemoveListener({this, &WeaponChestTest::OnWeapon});
        ArenaTest::TearDown();
    }
    void OnWeapon(const Engine::Object* sender, PlayerGetsNewWeapon) {
        ++weaponEvents;
        lastSender = sender;
    }

    bool Opened() const { return chest->IsOpened(); }
    // Walks the player into the chest; true once the chest has opened.
    bool PlayerWalksIntoChest() {
        return WalkTo(chestObject->transform().position(), 0.2f, 8, [&] { return Opened(); });
    }
    // Sends a rival onto the chest and runs until it opened or `seconds` passed.
    bool RivalWalksIntoChest(Quillfen::Game::EnemyCharacter& enemy, double seconds = 4) {
        Engine::Vector3 target = chestObject->transform().position();
        target.y = 1;
        // The target is written straight into the movement component, so the rival heads for the
        // chest without its AI having to choose it.
        enemy.GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = target;
        return RunUntil([&] { return Opened(); }, seconds);
    }
    // Euler angles are read here as 0 to 360, so anything above 180 is folded to its negative
    // twin: a lid at 240 reads as -120, one at 359.9 as about -0.1. Without this the check for a
    // closed lid near 0 could fail on a tiny negative turn.
    float LidAngle() const {
        float z = chestObject->transform().Find("Lid")->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    std::string Label(Character& character) const {
        return character.myLevelText->GetComponent<Engine::TextLabel>()->text;
    }

    Engine::GameObject* chestObject = nullptr;
    WeaponChest* chest = nullptr;
    // Turns false once the chest object is destroyed. The raw pointers above cannot show that, so
    // tests that outlast the chest ask this one.
    Engine::Ref<Engine::GameObject> chestRef;
    int weaponEvents = 0;
    const Engine::Object* lastSender = nullptr;
};

TEST_F(WeaponChestTest, TheLidModelSwingsUpAboutItsHingeAsTheChestOpensAndClosesAgain) {
    Engine::Transform& lid = *chestObject->transform().Find("Lid");
    const auto* shown = lid.GetComponent<Engine::ModelInstance>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->model, nullptr);
    const Engine::Model& model = *shown->model;
    const int node = model.FindNode("Lid");
    ASSERT_GE(node, 0);
    // Pointer identity matters here: turning the lid object moves the drawn lid only if the
    // model's node is bound to this very transform.
    ASSERT_EQ(shown->NodeTransform(node), &lid) << "the lid object is the model's lid";
    // The lid's corners nearest to and farthest from its hinge, in the lid's own space.
    Engine::Vector3 hingeSide{-1e9f, 0, 0}, farSide{1e9f, 0, 0};
    for (const auto& primitive : model.meshes.at(static_cast<size_t>(model.nodes[node].mesh)).primitives)
        for (const Engine::Vector3& p : primitive.positions) {
            // Only x is compared, and the whole vertex is kept with its y and z. The start values
            // of -1e9 and 1e9 make the first vertex replace both; on a tie the earlier vertex
            // stays.
            if (p.x > hingeSide.x) hingeSide = p;
            if (p.x < farSide.x) farSide = p;
        }
    // World positions of the closed lid, which must be taken before the walk. Later checks put the
    // same local points through the lid's current pose and compare them with these.
    const Engine::Vector3 hingeClosed = lid.TransformPoint(hingeSide),
                          farClosed = lid.TransformPoint(farSide);

    ASSERT_TRUE(PlayerWalksIntoChest());
    const double opened = Now();
    RunUntil([&] { return Now() >= opened + 2.05; }, 3);
    EXPECT_LT(glm::distance(lid.TransformPoint(hingeSide), hingeClosed), 0.15f) << "the hinge stays";
    // The lid stands at about -120 degrees round z by now. In the hinge's space a point at x = -r
    // then rises by r * sin(120), about 0.87 r, while a point close to the hinge hardly moves.
    EXPECT_GT(lid.TransformPoint(farSide).y, farClosed.y + 0.8f) << "the far edge swings up";
    RunUntil([&] { return Now() >= opened + 5.05; }, 3);
    EXPECT_LT(glm::distance(lid.TransformPoint(farSide), farClosed), 0.05f) << "closed again";
}

TEST_F(WeaponChestTest, OpeningRaisesLevelAndDamageAtOnceAndHandsTheWeaponOverAtThreeSeconds) {
    const float damageBefore = player->MyDamageDealer()->Damage;
    Engine::GameObject* oldWeapon = player->MyWeapon();
    ASSERT_EQ(player->characterLevel, 1);
    ASSERT_TRUE(PlayerWalksIntoChest());
    // Taken in the frame where the walk ends with the chest open, so events may be seen about a
    // frame late. The checks below therefore sit just past a mark, as 2.05 does, or on both sides
    // of it, as 2.9 and 3.1 do round the hand-over at 3.
    const double opened = Now();

    EXPECT_EQ(player->characterLevel, 2);
    EXPECT_FLOAT_EQ(player->MyDamageDealer()->Damage, damageBefore + 1);
    EXPECT_FALSE(chestObject->GetComponent<Engine::Collider>()->enabled());
    EXPECT_TRUE(chestObject->transform().Find("Effects")->gameObject().activeSelf());
    EXPECT_EQ(weaponEvents, 1);
    // The sender is the chest component, not its game object.
    EXPECT_EQ(lastSender, chest);
    EXPECT_EQ(player->MyWeapon(), oldWeapon);
    // The label shows one less than the player's stored level and lags behind it: the stored level
    // is already 2, yet the text moves from 0 to 1 only with the hand-over.
    EXPECT_EQ(Label(*player), "Lv. 0");

    RunUntil([&] { return Now() >= opened + 2.05; }, 3);
    EXPECT_NEAR(LidAngle(), -120, 0.5f);
    auto* risen = Engine::FindObjectOfType<Quillfen::Game::Weapon>();
    ASSERT_NE(risen, nullptr);
    // Only a starting value, since the search may have returned the held sword; the loop below
    // puts the unparented weapon in its place.
    Engine::Ref<Engine::GameObject> newWeapon(&risen->gameObject());
    // The held sword is a Weapon too; the risen one is the one not parented to the player.
    for (auto* weapon : Engine::FindObjectsOfType<Quillfen::Game::Weapon>())
        if (weapon->transform().parent() == nullptr) newWeapon = &weapon->gameObject();
    ASSERT_TRUE(newWeapon);
    EXPECT_NEAR(newWeapon->transform().position().y, 3, 1e-3f);
    EXPECT_NEAR(newWeapon->transform().localScale().x, 3, 1e-3f);

    RunUntil([&] { return Now() >= opened + 2.9; }, 2);
    EXPECT_EQ(player->MyWeapon(), oldWeapon) << "not yet handed over";
    RunUntil([&] { return Now() >= opened + 3.1; }, 2);
    // The very object that rose from the chest ends up in the hand, not a copy of it.
    EXPECT_EQ(player->MyWeapon(), newWeapon.get());
    EXPECT_EQ(Label(*player), "Lv. 1");

    RunUntil([&] { return Now() >= opened + 5.05; }, 3);
    EXPECT_NEAR(LidAngle(), 0, 0.5f);
    EXPECT_FALSE(chestObject->transform().Find("Effects")->gameObject().activeSelf());
    RunUntil([&] { return Now() >= opened + 6.4; }, 2);
    EXPECT_TRUE(chestRef) << "still shrinking";
    RunUntil([&] { return Now() >= opened + 6.6; }, 1);
    EXPECT_FALSE(chestRef) << "gone 6.5 s after opening";
    EXPECT_EQ(player->characterLevel, 2);
}

// Limit 1: the player opens it with stored level 1 (judged 0) but not 2; a rival opens it with level 0
// but not 1. A chest left closed stays untouched and announces nothing.
TEST_F(WeaponChestTest, TheLevelLimitJudgesThePlayerOneBelowItsStoredLevel) {
    struct Case {
        bool isPlayer;
        int storedLevel;
        bool opens;
    };
    for (const Case c :
         {Case{true, 1, true}, Case{true, 2, false}, Case{false, 0, true}, Case{false, 1, false}}) {
        SCOPED_TRACE(testing::Message() << (c.isPlayer ? "player" : "rival") << " level " << c.storedLevel);
        if (c.isPlayer) {
            player->characterLevel = c.storedLevel;
            // The result is ignored on purpose: in the cases where the chest must stay closed, the
            // walk is expected to end without an opening.
            PlayerWalksIntoChest();
            // Stand on the chest a while: a closed chest must stay closed.
            RunSeconds(0.5);
        } else {
            rival->characterLevel = c.storedLevel;
            RivalWalksIntoChest(*rival);
            RunSeconds(0.5);
        }
        // The cast gives both branches the common base type, which the conditional needs to yield
        // a reference to either character.
        Character& who = c.isPlayer ? static_cast<Character&>(*player) : *rival;
        EXPECT_EQ(Opened(), c.opens);
        EXPECT_EQ(who.characterLevel, c.storedLevel + (c.opens ? 1 : 0));
        // Reads as (isPlayer and opens) ? 1 : 0, so a rival's opening counts as no event even
        // though its level rises.
        EXPECT_EQ(weaponEvents, c.isPlayer && c.opens ? 1 : 0);
        EXPECT_EQ(chestObject->GetComponent<Engine::Collider>()->enabled(), !c.opens);

        // A fresh level for the next case; the loader replaces the old one.
        weaponEvents = 0;
        // Also points chestObject, chest and chestRef at the new level's chest, so nothing from
        // the finished case is used again.
        Prepare();
    }
}

TEST_F(WeaponChestTest, AChestOpensOnceAndARivalGetsTheWeaponInItsHand) {
    ASSERT_TRUE(RivalWalksIntoChest(*rival));
    EXPECT_EQ(rival->characterLevel, 1);
    EXPECT_EQ(weaponEvents, 0) << "a rival's weapon is not the player's";
    auto* ai = rival->GetComponent<Quillfen::Game::EnemyAI>();
    EXPECT_FALSE(ai->haveNewWeapon);

    // The player walks into the opening chest: nothing more opens.
    WalkTo(chestObject->transform().position(), 0.2f, 4);
    RunSeconds(0.5);
    // A stored level of 1 would be low enough to open a closed chest, so it is the earlier opening
    // that refuses the player here, not the limit.
    EXPECT_EQ(player->characterLevel, 1);
    EXPECT_EQ(weaponEvents, 0);

    RunSeconds(3);
    EXPECT_TRUE(ai->haveNewWeapon);
    EXPECT_EQ(Label(*rival), "Lv. 1");
    // The waits alone now add up to 0.5 + 3 + 4 = 7.5 s since the opening, past the 6.5 s at which
    // the chest goes; the check before it came after at least 3.5 s, past the hand-over at 3.
    RunSeconds(4);
    EXPECT_FALSE(chestRef);
    EXPECT_EQ(rival->characterLevel, 1);
    EXPECT_EQ(player->characterLevel, 1);
}

// ---- Tier greying ----

class ChestColorManagerTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        Spawn();
        Idle(*rival);
        StopLogDrops();
        colors = Engine::FindObjectOfType<ChestColorManager>();
        ASSERT_NE(colors, nullptr);
        auto& template1 = Load<Engine::Template>("Prefabs/WeaponChestTier1");
        auto& template2 = Load<Engine::Template>("Prefabs/WeaponChestTier2");
        first = {&Engine::Instantiate(template1, {-20, 0, 0}, Engine::IdentityRotation()),
                 &Engine::Instantiate(template1, {-22, 0, 0}, Engine::IdentityRotation())};
        second = {&Engine::Instantiate(template2, {-24, 0, 0}, Engine::IdentityRotation())};
        // The manager is off while its lists are exchanged and listens again only once both are in
        // place.
        colors->SetEnabled(false);
        // The shipped manager is authored with the level's own chest; these lists replace it.
        SetLists(*colors, first, second);
        colors->SetEnabled(true);
    }
    static void SetLists(ChestColorManager& manager, const std::vector<Engine::Ref<Engine::GameObject>>& a,
                         const std::vector<Engine::Ref<Engine::GameObject>>& b) {
        struct Access : ChestColorManager {
            static void Set(ChestColorManager& m, const std::vector<Engine::Ref<Engine::GameObject>>& x,
                            const std::vector<Engine::Ref<Engine::GameObject>>& y) {
                static_cast<Access&>(m)._firstChestList = x;
                static_cast<Access&>(m)._secondChestList = y;
            }
        };
        Access::Set(manager, a, b);
    }
    // True only if both of the first two children are exactly mid grey; a single coloured one
    // gives false. It reads each renderer's own material, not the shared asset, and the exact
    // comparison works because 0.5 has an exact float value.
    static bool Grey(Engine::GameObject& chestObject) {
        for (int i = 0; i < 2; ++i) {
            const Engine::Color c =
                chestObject.transform().GetChild(i).GetComponent<Engine::MeshRenderer>()->material()->color();
            if (!(c == Engine::Color{0.5f, 0.5f, 0.5f, 1})) return false;
        }
        return true;
    }
    // Stands in for an obtained weapon with no sender; the manager greys its chests all the same,
    // so no chest has to open.
    static void Emit() { WeaponBus::Emit(nullptr, PlayerGetsNewWeapon{}); }

    ChestColorManager* colors = nullptr;
    std::vector<Engine::Ref<Engine::GameObject>> first, second;
};

TEST_F(ChestColorManagerTest, TheFirstWeaponGreysTheFirstTierAndEveryLaterOneTheSecond) {
    EXPECT_FALSE(Grey(*first[0]));
    Emit();
    EXPECT_TRUE(Grey(*first[0]));
    EXPECT_TRUE(Grey(*first[1]));
    EXPECT_FALSE(Grey(*second[0]));
    EXPECT_FALSE(colors->IsFirstWeapon());
    // The shared material assets are never changed, only the renderers' own copies.
    EXPECT_FALSE(
        first[0]->transform().GetChild(0).GetComponent<Engine::MeshRenderer>()->sharedMaterial()->color() ==
        (Engine::Color{0.5f, 0.5f, 0.5f, 1}));

    Emit();
    EXPECT_TRUE(Grey(*second[0]));
    // A third weapon finds the second tier already grey and must leave it so.
    Emit();
    EXPECT_TRUE(Grey(*second[0]));
    EXPECT_FALSE(colors->IsFirstWeapon()) << "never back to the first tier";
}

TEST_F(ChestColorManagerTest, DestroyedChestsAreSkippedAndADisabledManagerListensNoMore) {
    // The list keeps its entry for the destroyed chest, so the manager has to step over it and
    // still reach the next one.
    Engine::DestroyImmediate(*first[0]);
    Emit();
    EXPECT_TRUE(Grey(*first[1]));
    Engine::DestroyImmediate(*second[0]);
    Emit();
    // The second tier's only entry is dead by now, so this also shows that a tier with nothing
    // left to grey is passed without trouble.
    EXPECT_FALSE(colors->IsFirstWeapon());

    // A fresh manager, switched off before the first weapon, keeps its chests coloured.
    auto& obj = Engine::GameObject::Create("OtherColors");
    auto& other = obj.AddComponent<ChestColorManager>();
    std::vector<Engine::Ref<Engine::GameObject>> tier = {&Engine::Instantiate(
        Load<Engine::Template>("Prefabs/WeaponChestTier1"), {-30, 0, 0}, Engine::IdentityRotation())};
    SetLists(other, tier, {});
    other.SetEnabled(false);
    Emit();
    // The flag changes when a manager handles the event, so its still being true shows that the
    // event never reached this one.
    EXPECT_TRUE(other.IsFirstWeapon());
    EXPECT_FALSE(Grey(*tier[0]));
}

TEST_F(ChestColorManagerTest, ThePlayersFirstChestGreysTheFirstTierOnlyWhenItOpens) {
    auto& chestObject = Find("Chests/ChestA");
    // Judged level 1 is not below the limit 1: touching the chest obtains nothing.
    player->characterLevel = 2;
    WalkTo(chestObject.transform().position(), 0.2f, 6);
    RunSeconds(0.5);
    EXPECT_FALSE(chestObject.GetComponent<WeaponChest>()->IsOpened());
    // Any weapon event would have cleared this flag, so it proves that the touch sent none. The
    // greying is looked for on the fixture's own chests, as the level's chest is no longer in the
    // lists.
    EXPECT_TRUE(colors->IsFirstWeapon());
    EXPECT_FALSE(Grey(*first[0]));
}

}  // namespace
}  // namespace QuillfenTests
