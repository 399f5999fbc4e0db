// Selection of the fittest element, nearest and farthest selection with their ties, component look-ups over
// components, scene objects and ray-cast hits, collider owners, hierarchy searches and null-safe accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/LayerNames.h"
#include "framework/core/queries/ComponentUtility.h"
#include "framework/core/queries/HierarchyQueries.h"
#include "framework/core/queries/SceneQueryExtensions.h"
#include "framework/core/queries/SelectionUtilities.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace QueryTests {
// Exercises selection and look-up helpers on small hand-built inputs whose results depend on
// order, so that tie rules and traversal order are fixed along with the chosen element. Marker and
// Other are two separate component types, which lets a look-up succeed for one and miss for the
// other on the same object. Selection over plain values runs without a runtime; tests with scene
// objects create one first, because the objects live in it. The hierarchy tests share one
// six-object tree whose tags and layers are set before the test body runs.
struct Marker : Engine::Behaviour {
    std::string label;
};
struct Other : Engine::Behaviour {};
}  // namespace QueryTests

namespace {

using namespace QueryTests;
using Engine::GameObject;
using Engine::Vector3;
namespace Selection = Quillfen::Vessant::Common::Utility::SelectionUtilities;
namespace Queries = Quillfen::Vessant::Common::Utility::SceneQueryExtensions;
namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
namespace ComponentUtility = Quillfen::Vessant::Common::Utility::ComponentUtility;

// Turns transforms into names so that expected results can be written as lists, in which order
// counts too.
std::vector<std::string> Names(const std::vector<Engine::Transform*>& transforms) {
    std::vector<std::string> names;
    for (auto* t : transforms) names.push_back(t->name());
    return names;
}

TEST(SelectFittest, RunsTheCalculatorOncePerElementAndHandsTiesToTheLaterOne) {
    const std::vector<int> items{3, 1, 4, 1, 5};
    int calculations = 0;
    auto identity = [&](int v) {
        ++calculations;
        return v;
    };
    EXPECT_EQ(Selection::SelectFittest(items, identity,
                                       [](int leader, int contender) { return leader > contender; }),
              5);
    // Five elements give five calculations: criteria are kept for later comparisons and not
    // computed again. The check stands before the next calls because they raise the same counter.
    EXPECT_EQ(calculations, 5);
    // The comparer answers whether the leader stays. Always true keeps the first element, 3;
    // always false passes the lead on to the last one, 5.
    EXPECT_EQ(Selection::SelectFittest(items, identity, [](int, int) { return true; }), 3);
    EXPECT_EQ(Selection::SelectFittest(items, identity, [](int, int) { return false; }), 5);
    // Ties under a strict comparison: the later of the two 1s wins.
    struct Tagged {
        int value;
        char tag;
    };
    // Leader a (2) loses to b (1) since 2 < 1 is false; b loses to c since 1 < 1 is false; c stays
    // against d since 1 < 3 holds.
    const std::vector<Tagged> tagged{{2, 'a'}, {1, 'b'}, {1, 'c'}, {3, 'd'}};
    EXPECT_EQ(Selection::SelectFittest(
                  tagged, [](const Tagged& t) { return t.value; },
                  [](int leader, int contender) { return leader < contender; })
                  .tag,
              'c');
    // The std::function aliases are accepted as such.
    Selection::CriteriaCalculator<int, int> calc = [](int v) { return -v; };
    // With negated criteria -3, -1, -4, -1, -5 the first 1 takes the lead from 3 and then keeps
    // it. Here >= also holds on equality, so a tie would stay with the earlier element.
    Selection::CriteriaComparer<int> cmp = [](int l, int c) { return l >= c; };
    EXPECT_EQ(Selection::SelectFittest(items, calc, cmp), 1);
}

TEST(SelectFittest, AnEmptySequenceRaisesAndErrorsPassThrough) {
    try {
        Selection::SelectFittest(
            std::vector<int>{}, [](int v) { return v; }, [](int, int) { return true; });
        // Reached only if nothing was thrown; without it a missing error would let the test pass.
        ADD_FAILURE();
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
    // The calculator succeeds for 1 and throws for 2. The error must arrive with its own type, not
    // wrapped or replaced by the one for empty sequences.
    EXPECT_THROW(Selection::SelectFittest(
                     std::vector<int>{1, 2},
                     [](int v) { return v == 2 ? throw Engine::NotSupportedError("x"), v : v; },
                     [](int, int) { return true; }),
                 Engine::NotSupportedError);
}

TEST(SelectClosest, PointsTransformsAndObjects) {
    // The first two points both lie at distance 1 from the origin, so the later one, (-1, 0, 0),
    // is the closest.
    const std::vector<Vector3> points{{1, 0, 0}, {-1, 0, 0}, {0, 5, 0}};
    EXPECT_EQ(Queries::SelectClosest(points, Vector3(0, 0, 0)), Vector3(-1, 0, 0));
    // Both points are 3 away: farthest selection also hands a tie to the later element.
    EXPECT_EQ(Queries::SelectFarthest(std::vector<Vector3>{{0, 0, 3}, {3, 0, 0}}, Vector3(0, 0, 0)),
              Vector3(3, 0, 0));
    EXPECT_EQ(Queries::SelectFarthest(points, Vector3(0, 0, 0)), Vector3(0, 5, 0));
    EXPECT_THROW(Queries::SelectClosest(std::vector<Vector3>{}, Vector3(0, 0, 0)),
                 Engine::InvalidOperationError);

    FrameworkTesting::Runtime rt;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    auto& c = GameObject::Create("c");
    a.transform().SetPosition({2, 0, 0});
    b.transform().SetPosition({0, 0, -2});
    c.transform().SetPosition({0, 9, 0});
    // Distances from the origin are 2, 2 and 9, so b wins the tie with a for closest and c is
    // farthest.
    const std::vector<GameObject*> objects{&a, &b, &c};
    EXPECT_EQ(Queries::SelectClosest(objects, Vector3(0, 0, 0)), &b);
    EXPECT_EQ(Queries::SelectFarthest(objects, Vector3(0, 0, 0)), &c);
    // Seen from (1, 0, 0), a is 1 away and c about 9.06. The farthest stands first in the list, so
    // this result cannot come from the last element simply winning.
    const std::vector<Engine::Transform*> transforms{&c.transform(), &a.transform()};
    EXPECT_EQ(Queries::SelectClosest(transforms, Vector3(1, 0, 0)), &a.transform());
    EXPECT_EQ(Queries::SelectFarthest(transforms, Vector3(1, 0, 0)), &c.transform());
    // A destroyed element is the platform's null-reference error.
    Engine::Destroy(a);
    // The list still holds the address of a. A destroyed element is not skipped, even though b and
    // c would be valid results.
    EXPECT_THROW(Queries::SelectClosest(objects, Vector3(0, 0, 0)), Engine::NullReferenceError);
}

class SceneQueryTest : public ::testing::Test {
protected:
    // A new runtime for each test leaves no colliders behind from another one, on which the exact
    // hit count of the ray cast relies.
    FrameworkTesting::Runtime rt;
};

TEST_F(SceneQueryTest, ComponentLookUpsOverObjectsAndComponents) {
    auto& plain = GameObject::Create("plain");
    auto& first = GameObject::Create("first");
    auto& second = GameObject::Create("second");
    auto& m1 = first.AddComponent<Marker>();
    auto& m2 = second.AddComponent<Marker>();
    auto& otherOnSecond = second.AddComponent<Other>();
    const std::vector<GameObject*> objects{&plain, &first, &second};

    std::vector<Marker*> selected;
    // Selection yields one result per element and keeps a null for the object without the
    // component, so positions still match the input. The First variants pass over such nulls.
    for (Marker* m : Queries::SelectComponent<Marker>(objects)) selected.push_back(m);
    EXPECT_EQ(selected, (std::vector<Marker*>{nullptr, &m1, &m2}));
    EXPECT_EQ(Queries::FirstComponent<Marker>(objects), &m1);
    EXPECT_EQ(Queries::FirstComponentOrDefault<Marker>(objects), &m1);

    // Components are searched through their owner: the Other on the second object leads to the
    // Marker beside it, while the transform of plain leads to none.
    const std::vector<Engine::Component*> components{&plain.transform(), &otherOnSecond};
    EXPECT_EQ(Queries::FirstComponent<Marker>(components), &m2);
    // Neither object carries an Other. The OrDefault variant answers null, whereas the plain one
    // treats the lack of a match like an empty sequence and raises.
    EXPECT_EQ(Queries::FirstComponentOrDefault<Other>(std::vector<GameObject*>{&plain, &first}), nullptr);
    try {
        Queries::FirstComponent<Other>(std::vector<GameObject*>{&plain, &first});
        ADD_FAILURE();
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
}

TEST_F(SceneQueryTest, RaycastHitsAndCollidersReachTheBodysObject) {
    auto& body = GameObject::Create("body");
    body.transform().SetPosition({0, 0, 5});
    body.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    auto& bodyMarker = body.AddComponent<Marker>();
    auto& part = GameObject::Create("part", &body.transform());
    auto& partCollider = part.AddComponent<Engine::BoxCollider>();
    // A second Marker on the collider's own object makes a wrong look-up visible: it would be
    // found instead of the one on the body.
    part.AddComponent<Marker>();
    auto& wall = GameObject::Create("wall");
    wall.transform().SetPosition({0, 0, 10});
    auto& wallCollider = wall.AddComponent<Engine::BoxCollider>();
    auto& wallMarker = wall.AddComponent<Marker>();

    const auto hits = Engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 2u);
    std::vector<Marker*> markers;
    for (Marker* m : Queries::SelectComponent<Marker>(hits)) markers.push_back(m);
    // The test relies on no particular hit order, so both lists are sorted by address before they
    // are compared.
    std::sort(markers.begin(), markers.end());
    std::vector<Marker*> expected{&bodyMarker, &wallMarker};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(markers, expected);

    Marker* found = nullptr;
    EXPECT_TRUE(ComponentUtility::GenericTryGetFromCollider(&partCollider, found));
    EXPECT_EQ(found, &bodyMarker);  // the body's object, not the collider's child object
    // The wall has no rigidbody, so the search falls back to the object that carries the collider.
    EXPECT_TRUE(ComponentUtility::GenericTryGetFromCollider(&wallCollider, found));
    EXPECT_EQ(found, &wallMarker);
    Other* none = nullptr;
    EXPECT_FALSE(ComponentUtility::GenericTryGetFromCollider(&wallCollider, none));
    EXPECT_EQ(none, nullptr);
    // A null collider is an error and not a plain miss, unlike a collider whose object lacks the
    // component.
    EXPECT_THROW(ComponentUtility::GenericTryGetFromCollider(static_cast<Engine::Collider*>(nullptr), found),
                 Engine::NullReferenceError);
}

class HierarchyTest : public ::testing::Test {
protected:
    // Runs after the members below have been built. Tagged are root, A, A1 and B1; on layer 8 are
    // B, B2 and A1. The two sets overlap only in A1, and the tag name is added before it is
    // assigned.
    void SetUp() override {
        Engine::LayerNames::AddTag("Tagged");
        root.SetTag("Tagged");
        a.SetTag("Tagged");
        a1.SetTag("Tagged");
        b1.SetTag("Tagged");
        b.SetLayer(8);
        b2.SetLayer(8);
        a1.SetLayer(8);
    }
    // Members are initialised in declaration order: the runtime must come before the objects, and
    // a parent before its children, whose initialisers use its transform.
    FrameworkTesting::Runtime rt;
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("A", &root.transform());
    GameObject& a1 = GameObject::Create("A1", &a.transform());
    GameObject& b = GameObject::Create("B", &root.transform());
    GameObject& b1 = GameObject::Create("B1", &b.transform());
    GameObject& b2 = GameObject::Create("B2", &b.transform());
};

TEST_F(HierarchyTest, ChildSearchesArePreOrderWithoutTheParent) {
    // The root is tagged too but left out of its own results. A parent that does not match does
    // not end the search: B is untagged, yet B1 below it is found.
    EXPECT_EQ(Names(Extensions::GetChildsWithTag(root.transform(), "Tagged")),
              (std::vector<std::string>{"A", "A1", "B1"}));
    EXPECT_EQ(Names(Extensions::GetChildsWithLayer(root.transform(), 8)),
              (std::vector<std::string>{"A1", "B", "B2"}));
    EXPECT_TRUE(Extensions::GetChildsWithTag(a1.transform(), "Tagged").empty());
    // Destroying A takes its child A1 along, which leaves B1 as the only match.
    Engine::Destroy(a);
    EXPECT_EQ(Names(Extensions::GetChildsWithTag(root.transform(), "Tagged")),
              (std::vector<std::string>{"B1"}));
}

TEST_F(HierarchyTest, ComponentsInChildrenAreFilteredBySwappingRemoval) {
    std::vector<Marker*> markers;
    for (GameObject* o : {&root, &a, &a1, &b, &b1, &b2}) {
        auto& m = o->AddComponent<Marker>();
        m.label = o->name();
        markers.push_back(&m);
    }
    // Reads the label set above, so the expected lists show the exact order left by the filter.
    auto labels = [](const std::vector<Marker*>& found) {
        std::vector<std::string> out;
        for (auto* m : found) out.push_back(m->label);
        return out;
    };
    // Platform order root, A, A1, B, B1, B2. Tagged: B fails, B2 moves into its place and fails, B1 moves in.
    EXPECT_EQ(labels(Extensions::GetComponentsInChildrenWithTag<Marker>(*markers[0], "Tagged")),
              (std::vector<std::string>{"root", "A", "A1", "B1"}));
    // Root fails and B2 takes its place and stays; A fails and B1 moves in, which fails too and is
    // replaced by B; A1 is then dropped. That leaves B2, B.
    EXPECT_EQ(labels(Extensions::GetComponentsInChildrenWithTag<Marker>(*markers[0], "Untagged")),
              (std::vector<std::string>{"B2", "B"}));
    // The same removals put B2 and B in front, but A1 is on layer 8 and stays, now last.
    EXPECT_EQ(labels(Extensions::GetComponentsInChildrenWithLayer<Marker>(*markers[0], 8)),
              (std::vector<std::string>{"B2", "B", "A1"}));
    // Inactive objects are not searched.
    b.SetActive(false);
    // Switching off B also hides B1 and B2. From root, A, A1 the root fails, A1 moves to the front
    // and stays, and A is dropped.
    EXPECT_EQ(labels(Extensions::GetComponentsInChildrenWithLayer<Marker>(*markers[0], 8)),
              (std::vector<std::string>{"A1"}));
}

TEST_F(HierarchyTest, NullSafeAccessors) {
    auto& marker = a.AddComponent<Marker>();
    auto& other = a.AddComponent<Other>();
    marker.label = "m";
    EXPECT_EQ(Extensions::Maybe(
                  &marker, [](Marker* m) { return m->label; }, std::string("none")),
              "m");
    EXPECT_EQ(Extensions::MaybeOwner(&marker), &a);
    EXPECT_EQ(Extensions::MaybeTransform(&marker), &a.transform());
    EXPECT_EQ(Extensions::MaybeTransform(&a), &a.transform());
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(&marker), &other);
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(&a), &other);
    // The overloads taking a type_info must find the same component as the template form, whether
    // they start from a component or an object.
    EXPECT_EQ(Extensions::MaybeGetComponent(&marker, typeid(Other)), &other);
    EXPECT_EQ(Extensions::MaybeGetComponent(&a, typeid(Marker)), &marker);
    EXPECT_EQ(Extensions::MaybeGetComponent(&a, typeid(Engine::Transform)), &a.transform());
    // A live object that merely lacks the component gives null as well, without an error.
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(&b), nullptr);

    // Taken while the component is alive, so that after its destruction both ways of holding it,
    // raw pointer and handle, can be checked for the fallback.
    Engine::Ref<Marker> handle(marker);
    Engine::Destroy(marker);
    EXPECT_EQ(Extensions::Maybe(
                  &marker, [](Marker* m) { return m->label; }, std::string("none")),
              "none");
    EXPECT_EQ(Extensions::Maybe(
                  handle, [](Marker* m) { return m->label; }, std::string("none")),
              "none");
    EXPECT_EQ(Extensions::MaybeOwner(&marker), nullptr);
    EXPECT_EQ(Extensions::MaybeTransform(static_cast<Engine::Component*>(&marker)), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(&marker), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent(&marker, typeid(Other)), nullptr);
    EXPECT_EQ(Extensions::MaybeOwner(nullptr), nullptr);
    // The cast picks the overload, since a bare nullptr does not say whether a component or an
    // object is meant.
    EXPECT_EQ(Extensions::MaybeTransform(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(Extensions::MaybeGetComponent<Other>(static_cast<GameObject*>(nullptr)), nullptr);
}

}  // namespace
