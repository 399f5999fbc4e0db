// Reflection's listing mode: every field of a component with its kind and value, read from the object.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"

using namespace Engine;
using namespace DataTests;

namespace {

// A compact text of a listed value: enough to tell every kind and value apart in a table.
std::string Describe(const ListedField& field) {
    // Serves both records and lists, the difference being the brackets and whether member names
    // are printed. It calls Describe for each member, so nesting of any depth works: a map entry
    // inside a list comes out as {key: Apple=0, value: 1}.
    auto joined = [&](const char* open, const char* close, bool named) {
        std::string text = open;
        for (size_t i = 0; i < field.members.size(); ++i) {
            if (i > 0) text += ", ";
            if (named) text += field.members[i].name + ": ";
            text += Describe(field.members[i]);
        }
        return text + close;
    };
    switch (field.kind) {
        case FieldKind::Bool:
            return field.boolean ? "true" : "false";
        case FieldKind::Integer:
            return std::to_string(field.integer);
        case FieldKind::Number:
            // Four significant digits without trailing zeros: 2.5 stays "2.5", and a rotation
            // component of 0.70710678 becomes "0.7071", so rounding in the last digits does not
            // disturb the table.
            return fmt::format("{:.4g}", field.number);
        case FieldKind::Text:
            return "\"" + field.text + "\"";
        case FieldKind::Enum:
            // Prints the member's name and its number together, as in Plum=2, so a mismatch
            // between the two would show.
            return fmt::format("{}={}", field.text, field.integer);
        case FieldKind::Vector:
            // The format applies to each number of the joined range, giving "(4, 5, 6)" for a
            // vector of three.
            return fmt::format("({:.4g})", fmt::join(field.numbers, ", "));
        case FieldKind::Reference:
            // A reference that was never set and one whose object has been destroyed both print as
            // null.
            return field.target ? ToText(field.target) : "null";
        case FieldKind::Asset:
            return field.asset ? "@" + field.asset->path() : "@null";
        case FieldKind::Record:
            return joined("{", "}", true);
        case FieldKind::List:
            return joined("[", "]", false);
        case FieldKind::Empty:
            return "empty";
    }
    // Reached only by a kind without a case above; the question mark then turns up in the compared
    // text.
    return "?";
}

// Each member is built from the one before it: the runtime, then the copy of the template, then
// the component on that copy. Reordering the declarations would use a member before it is
// initialised. The copy belongs to a single test, so a test may destroy parts of it.
class FieldListing : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> runtime = StartRuntime({FixtureRoot("main")});
    GameObject& root = Instantiate(AssetDatabase::Current().Load<Template>("Prefabs/Kinds"));
    DataTestKinds& kinds = *root.GetComponent<DataTestKinds>();
};

TEST_F(FieldListing, ListsEveryFieldInReflectOrderWithItsKindAndValue) {
    struct Expected {
        const char* name;
        FieldKind kind;
        // Null skips the comparison of the text, while name and kind are still checked. The euler
        // row uses this, and its numbers are checked with a tolerance after the loop.
        const char* value;
    };
    // The rows follow the order in which the component reflects its fields, so a field added there
    // needs a row at the same position here. Maps list as key and value records, events as their
    // persistent listeners, and a curve as a record holding its keys. An optional lists as the
    // kind of its value when set, and as Empty when not.
    const std::vector<Expected> expected{
        {"flag", FieldKind::Bool, "true"},
        {"count", FieldKind::Integer, "-7"},
        {"small", FieldKind::Integer, "200"},
        {"speed", FieldKind::Number, "2.5"},
        {"precise", FieldKind::Number, "0.125"},
        {"label", FieldKind::Text, "\"hello\""},
        {"fruit", FieldKind::Enum, "Pear=1"},
        {"numbered", FieldKind::Enum, "Plum=2"},
        {"size", FieldKind::Vector, "(1, 2)"},
        {"offset", FieldKind::Vector, "(4, 5, 6)"},
        {"rotation", FieldKind::Vector, "(0, 0, 0.7071, 0.7071)"},
        {"euler", FieldKind::Vector, nullptr},
        {"tint", FieldKind::Vector, "(1, 0.5, 0.25, 1)"},
        {"list", FieldKind::List, "[3, 1, 2]"},
        {"switches", FieldKind::List, "[true, false, true]"},
        {"triple", FieldKind::List, "[0.5, 1.5, 2.5]"},
        {"prices", FieldKind::List, "[{key: Apple=0, value: 1}, {key: Plum=2, value: 3}]"},
        {"weights", FieldKind::List, "[{key: \"heavy\", value: 9.5}]"},
        {"record", FieldKind::Record, "{count: 4, label: \"inner\", offset: (0, 1, 0)}"},
        {"records", FieldKind::List,
         "[{count: 1, label: \"\", offset: (0, 0, 0)}, {count: 0, label: \"second\", offset: (0, 0, 0)}]"},
        {"maybe", FieldKind::Integer, "5"},
        {"unset", FieldKind::Empty, "empty"},
        {"object", FieldKind::Reference, "Child (GameObject)"},
        {"probe", FieldKind::Reference, "Child (DataTestProbe)"},
        {"place", FieldKind::Reference, "Child (Transform)"},
        {"objects", FieldKind::List, "[KindsRoot(Clone) (GameObject), Child (GameObject), null]"},
        {"settings", FieldKind::Asset, "@Settings/Main"},
        {"prefab", FieldKind::Asset, "@Prefabs/Tree"},
        {"scene", FieldKind::Text, "\"Scenes/Harbor\""},
        {"onPing", FieldKind::List, "[{target: Child (DataTestProbe), method: \"Ping\"}]"},
        {"onCount", FieldKind::List, "[{target: Child (DataTestProbe), method: \"Add\"}]"},
        {"curve", FieldKind::Record,
         "{keys: [{time: 0, value: 0, inTangent: 0, outTangent: 2}, "
         "{time: 1, value: 1, inTangent: 0, outTangent: 0}]}"},
    };
    const std::vector<ListedField> fields = ListFields(kinds);
    // Has to stop the test on a mismatch, because the loop counts over the expected rows and
    // indexes the listed fields without a check.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Adds the field's name to any failure inside the loop, which would otherwise show just
        // the two differing values.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].kind, expected[i].kind);
        if (expected[i].value) {
            EXPECT_EQ(Describe(fields[i]), expected[i].value);
        }
    }
    // An Euler rotation lists as its quaternion: 90 degrees about x.
    const ListedField* euler = FindField(fields, "euler");
    ASSERT_NE(euler, nullptr);
    ASSERT_EQ(euler->numbers.size(), 4u);
    // A turn of 90 degrees stores the sine and cosine of its half angle: sin 45 = 0.7071 in x, at
    // index 0, and cos 45 = 0.7071 in w, at index 3.
    EXPECT_NEAR(euler->numbers[0], 0.7071f, 1e-3f);
    EXPECT_NEAR(euler->numbers[3], 0.7071f, 1e-3f);
}

TEST_F(FieldListing, ListsADestroyedReferenceAsUnsetAndAFieldListedTwiceOnce) {
    // Takes effect at once, so the listing below already sees the child gone. The list keeps its
    // three places: the child's entry joins the one that was null from the start.
    DestroyImmediate(*root.children().at(0));
    const auto fields = ListFields(kinds);
    EXPECT_EQ(Describe(*FindField(fields, "object")), "null");
    EXPECT_EQ(Describe(*FindField(fields, "objects")), "[KindsRoot(Clone) (GameObject), null, null]");

    auto& twice = GameObject::Create("Twice").AddComponent<DataTestTwice>();
    // One entry is enough to tell the outcomes apart: a repeated field would make the listing two
    // long, and a list filled twice would show the root twice.
    twice.objects = {&root};
    const auto listed = ListFields(twice);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(Describe(listed[0]), "[KindsRoot(Clone) (GameObject)]");
}

}  // namespace
