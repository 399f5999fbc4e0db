// Trees: health and cuts per hit (4 segments, 100 health), a full cut by one big hit, regrowth that can
// lift the health above its initial value, segments coming back in reverse order, the height logs start
// at, and the wobble on each hit.
#include <gtest/gtest.h>

#include "engine/model/ModelInstance.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/support/ArchipelagoFixture.h"
#include "game/trees/Tree.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Quillfen::Game::Tree;
using QuillfenTests::ArchipelagoTest;

// Plants trees in the archipelago level and reads back what a hit leaves behind: active segments,
// logs in the world and how far the model has sunk. Tests hit a tree through TakeDamage, check the
// cuts at once, then step time for the parts that need it, the sinking and the regrowth.
class TreeTest : public ArchipelagoTest {
protected:
    // A tree on island A, away from the walker's pickup volume.
    Tree& Plant(const std::string& path = "Fixtures/ExampleTree", Vector3 at = {-3, 0, -3}) {
        auto& object = Engine::Instantiate(Load(path), at, Engine::IdentityRotation());
        return *object.GetComponent<Tree>();
    }
    // Counts logs across the whole scene, whichever tree threw them, so the expected numbers are
    // running totals and rely on no log being picked up.
    static int LogsInWorld() {
        return static_cast<int>(Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>().size());
    }
    // Reads the segment's own active flag. The path must exist, so `index` has to be a segment the
    // tree really has: 0 to 3 for the trees here.
    static bool SegmentActive(Tree& tree, int index) {
        return tree.transform().Find("Trunk/Segment" + std::to_string(index))->gameObject().activeSelf();
    }
    // The tree object itself stays put while its first child moves down, so the sink is that
    // child's local height: 0 when whole, negative after cuts.
    static float Sink(Tree& tree) { return tree.transform().GetChild(0).localPosition().y; }
};

TEST_F(TreeTest, HitsOfTenOnAFourSegmentTreeOfHundredCutASegmentEachTimeAThresholdIsPassed) {
    Tree& tree = Plant();
    ASSERT_EQ(tree.SegmentCount(), 4);
    ASSERT_FLOAT_EQ(tree.Health(), 100.f);
    ASSERT_EQ(tree.LogCount(), 4);
    struct Hit {
        float health;
        int segmentsLeft;
        int logsThrown;
    };
    // Each row is the state after one more hit of 10. A hit cuts ceil((segments before it * 25 -
    // new health) / 25) segments, and a result of zero or less cuts none. That is why the very
    // first hit already costs a segment, although only 10 of its 25 health are gone.
    const Hit hits[] = {
        {90, 3, 1},  // ceil((100 - 90) / 25) = 1
        {80, 3, 1},  // ceil((75 - 80) / 25) = 0
        {70, 2, 2},  // ceil((75 - 70) / 25) = 1
        {60, 2, 2},  // ceil((50 - 60) / 25) = 0
        {50, 2, 2},  // ceil((50 - 50) / 25) = 0: at the threshold, not below it
        {40, 1, 3},  // ceil((50 - 40) / 25) = 1
    };
    int hitNumber = 0;
    for (const auto& hit : hits) {
        SCOPED_TRACE(++hitNumber);
        tree.TakeDamage(10);
        EXPECT_FLOAT_EQ(tree.Health(), hit.health);
        EXPECT_EQ(tree.LogCount(), hit.segmentsLeft);
        EXPECT_EQ(LogsInWorld(), hit.logsThrown);
        // Segments go from index 0 upward, so with 2 left the active ones are those from 4 - 2 = 2
        // on: segments 2 and 3.
        for (int s = 0; s < 4; ++s) EXPECT_EQ(SegmentActive(tree, s), s >= 4 - hit.segmentsLeft) << s;
        Steps(1);
    }
    // Half a second lets the sinking finish yet stays far below the regrowth cooldown, so the
    // three cuts still count: 3 * -0.6 = -1.8.
    RunSeconds(0.5);
    EXPECT_NEAR(Sink(tree), -0.6f * 3, 1e-4f) << "the model sinks 0.6 per removed segment";
}

TEST_F(TreeTest, OneBigHitCutsEverySegmentAtOnceAndAFullyCutTreeTakesNoDamage) {
    Tree& tree = Plant();
    // Damage beyond the health stops at 0, which gives ceil((100 - 0) / 25) = 4 cuts, one log for
    // each.
    tree.TakeDamage(150);
    EXPECT_FLOAT_EQ(tree.Health(), 0.f);
    EXPECT_TRUE(tree.IsDead());
    EXPECT_EQ(tree.LogCount(), 0);
    EXPECT_EQ(LogsInWorld(), 4);
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(SegmentActive(tree, s)) << s;

    // Damaging a dead tree must change nothing: no negative health and no fifth log.
    tree.TakeDamage(10);
    EXPECT_FLOAT_EQ(tree.Health(), 0.f);
    EXPECT_EQ(LogsInWorld(), 4);
    RunSeconds(0.5);
    EXPECT_NEAR(Sink(tree), -2.4f, 1e-4f);
    EXPECT_TRUE(tree.gameObject().activeSelf()) << "a tree never disappears";
}

TEST_F(TreeTest, RegrowthAddsAWholeSegmentOfHealthEvenBeyondTheInitialHealth) {
    Tree& tree = Plant();
    tree.TakeDamage(10);
    ASSERT_EQ(tree.LogCount(), 3);
    // Stops 0.1 s short of the cooldown, and the next run ends 0.1 s past it, so the regrowth is
    // pinned to that window. It then adds 25 to the 90 left, giving 115 with no cap at 100.
    RunSeconds(tree.TreeGrowCooldown() - 0.1);
    EXPECT_EQ(tree.LogCount(), 3);
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(tree.Health(), 115.f);
    EXPECT_EQ(tree.LogCount(), 4);
    EXPECT_TRUE(SegmentActive(tree, 0));
    RunSeconds(0.5);
    EXPECT_NEAR(Sink(tree), 0.f, 1e-4f);

    // The next cut comes only once the health falls below 4 x 25 again.
    tree.TakeDamage(10);
    // With four segments back the threshold is 100 again: ceil((100 - 105) / 25) = 0 cuts nothing,
    // while 95 gives ceil(5 / 25) = 1.
    EXPECT_FLOAT_EQ(tree.Health(), 105.f);
    EXPECT_EQ(tree.LogCount(), 4);
    tree.TakeDamage(10);
    EXPECT_FLOAT_EQ(tree.Health(), 95.f);
    EXPECT_EQ(tree.LogCount(), 3);
}

// Every cut runs its own cooldown, but what returns is the most recently removed segment, not the
// one whose time is up. Cut 0 then 1, and segment 1 comes back first.
TEST_F(TreeTest, SegmentsGrowBackOneCooldownAfterTheirCutTheLastCutFirst) {
    Tree& tree = Plant();
    const double cooldown = tree.TreeGrowCooldown();
    tree.TakeDamage(20);  // 80: segment 0
    RunSeconds(1);
    tree.TakeDamage(10);  // 70: segment 1
    ASSERT_FALSE(SegmentActive(tree, 0));
    ASSERT_FALSE(SegmentActive(tree, 1));

    // One second has already passed since the first cut, so this ends 0.1 s after its cooldown and
    // 0.9 s before the second one's. Only one regrowth is due: 70 + 25 = 95.
    RunSeconds(cooldown - 1 + 0.1);  // the first cut's time is up
    EXPECT_EQ(tree.LogCount(), 3);
    EXPECT_FLOAT_EQ(tree.Health(), 95.f);
    EXPECT_TRUE(SegmentActive(tree, 1)) << "the segment removed last comes back first";
    EXPECT_FALSE(SegmentActive(tree, 0));
    RunSeconds(1);
    EXPECT_EQ(tree.LogCount(), 4);
    EXPECT_FLOAT_EQ(tree.Health(), 120.f);
    EXPECT_TRUE(SegmentActive(tree, 0));
}

TEST_F(TreeTest, AfterAFullCutTheFirstRegrowthMakesTheTreeDamageableWithOneSegmentOfHealth) {
    Tree& tree = Plant();
    const double cooldown = tree.TreeGrowCooldown();
    // The cuts below fall at 0, 1, 2 and 3 seconds. The cooldown must outlast the last of them, or
    // a segment would grow back before the tree is fully cut.
    ASSERT_GT(cooldown, 3.5);
    for (int i = 0; i < 4; ++i) {
        tree.TakeDamage(25);
        if (i < 3) RunSeconds(1);
    }
    ASSERT_FLOAT_EQ(tree.Health(), 0.f);
    ASSERT_EQ(LogsInWorld(), 4);
    // Ends 0.1 s after the first cut's cooldown, with the second cut's regrowth still 0.9 s away,
    // so exactly one segment of 25 health is back.
    RunSeconds(cooldown - 3 + 0.1);
    EXPECT_FLOAT_EQ(tree.Health(), 25.f);
    EXPECT_EQ(tree.LogCount(), 1);
    EXPECT_FALSE(tree.IsDead());
    tree.TakeDamage(10);
    EXPECT_FLOAT_EQ(tree.Health(), 15.f);
    // ceil((25 - 15) / 25) = 1 takes the only segment, so the tree keeps 15 health with nothing
    // left to cut.
    EXPECT_EQ(tree.LogCount(), 0);
    EXPECT_EQ(LogsInWorld(), 5);
}

TEST_F(TreeTest, LogsStartAboveTheTreeAndNeverBelowHeightTwoThrownUpAndAside) {
    struct Case {
        float treeHeight;
        float logHeight;
    };
    // The expected height is max(2, tree height + 1): a tree at 0.5 would give 1.5 and is lifted
    // to 2, one at 1 meets the limit exactly, and one at 3 gives 4.
    const Case cases[] = {{-3, 2}, {0, 2}, {0.5f, 2}, {1, 2}, {3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.treeHeight);
        Tree& tree = Plant("Prefabs/Tree", {-3, c.treeHeight, -3});
        tree.TakeDamage(tree.SegmentHealth());  // one segment: one log
        auto logs = Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>();
        ASSERT_EQ(logs.size(), 1u);
        const Vector3 at = logs[0]->transform().position();
        EXPECT_FLOAT_EQ(at.y, c.logHeight);
        EXPECT_FLOAT_EQ(at.x, -3.f);
        EXPECT_FLOAT_EQ(at.z, -3.f);
        EXPECT_EQ(logs[0]->transform().rotation(), Engine::IdentityRotation());

        Steps(1);
        const float force = tree.ThrowForce();
        const auto* body = logs[0]->GetComponent<Engine::Rigidbody>();
        const Vector3 v = body->velocity();
        // A force acting for one step changes the speed by force * step / mass. Upward that is
        // twice the throw force plus one step of gravity; sideways only a bound of half the throw
        // force is checked, on each axis.
        EXPECT_NEAR(v.y, 2 * force * kStep / body->mass() + Engine::Physics::gravity().y * kStep, 1e-3f);
        EXPECT_LE(std::abs(v.x), 0.5f * force * kStep / body->mass() + 1e-3f);
        EXPECT_LE(std::abs(v.z), 0.5f * force * kStep / body->mass() + 1e-3f);
        // Removed at once, since no frame runs before the next case and a leftover log would break
        // its count of one.
        Engine::DestroyImmediate(logs[0]->gameObject());
        Engine::DestroyImmediate(tree.gameObject());
    }
}

TEST_F(TreeTest, EachHitWobblesTheTreeAndItSettlesAtItsOwnScaleWithNoWobbleLeftBehind) {
    Tree& tree = Plant();
    tree.TakeDamage(1);
    Steps(3);
    EXPECT_NE(tree.transform().localScale(), Engine::Vectors::one) << "mid-wobble";
    // If a new wobble took the half-wobbled scale as its resting scale, the tree would end up the
    // wrong size. Hitting it twice in mid-wobble would show that in the exact comparison with one
    // below.
    tree.TakeDamage(1);  // a second hit while the first wobble still runs
    Steps(2);
    tree.TakeDamage(1);
    RunSeconds(0.5);
    EXPECT_EQ(tree.transform().localScale(), Engine::Vectors::one);
    EXPECT_FALSE(Engine::Tweens::IsTweening(tree.transform()));
}

TEST_F(TreeTest, TheShippedTreeShowsEachSegmentAsItsModelsNodeAndCuttingHidesThemOneByOne) {
    Tree& tree = Plant("Prefabs/Tree");
    ASSERT_EQ(tree.SegmentCount(), 4);
    const auto segmentModel = [&](int index) {
        return tree.transform()
            .Find("Trunk/Segment" + std::to_string(index))
            ->GetComponent<Engine::ModelInstance>();
    };
    for (int s = 0; s < 4; ++s) {
        const Engine::ModelInstance* part = segmentModel(s);
        ASSERT_NE(part, nullptr) << s;
        ASSERT_NE(part->model, nullptr);
        EXPECT_EQ(part->model->path(), "Models/Tree.glb");
        // Each segment object is that node of the model, so hiding the object hides exactly its piece.
        EXPECT_EQ(part->FindNode("Segment" + std::to_string(s)), &part->transform()) << s;
        EXPECT_NE(part->GetComponent<Engine::MeshRenderer>(), nullptr);
    }
    // Taken once before the loop, because the health falls with each cut and a fresh quarter of it
    // would no longer be a whole segment.
    const float healthPerSegment = tree.Health() / 4;
    for (int cut = 1; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        tree.TakeDamage(healthPerSegment);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(segmentModel(s)->gameObject().activeInHierarchy(), s >= cut) << "segment " << s;
        Steps(1);
    }
    // The crown sits on the top segment: a felled tree shows only its stump, not a crown on the ground.
    const auto* crown = tree.transform().Find("Trunk/Segment3/Crown")->GetComponent<Engine::ModelInstance>();
    const auto* stump = tree.transform().Find("Stump")->GetComponent<Engine::ModelInstance>();
    ASSERT_NE(crown, nullptr);
    ASSERT_NE(stump, nullptr);
    EXPECT_EQ(crown->model->path(), "Models/Tree.glb");
    EXPECT_EQ(stump->model->path(), "Models/Tree.glb");
    // The crown is a child of segment 3 and is hidden along with it, so this has to ask for
    // activity in the hierarchy. The stump hangs directly on the tree and stays.
    EXPECT_FALSE(crown->gameObject().activeInHierarchy());
    EXPECT_TRUE(stump->gameObject().activeInHierarchy());
    // The top segment grows back first and brings the crown with it, right above it.
    RunSeconds(tree.TreeGrowCooldown() + 0.5f);
    EXPECT_TRUE(crown->gameObject().activeInHierarchy());
    // Both heights shift together when the model sinks, so their difference is the crown's fixed
    // offset of 1.
    const float above = crown->transform().position().y - segmentModel(3)->transform().position().y;
    EXPECT_NEAR(above, 1, 1e-4f);
}

}  // namespace
