// Bad authored data: each case raises Engine::Exception naming the file and JSON path of the fault, leaves no
// object behind, calls no life-cycle hook, and keeps the runtime usable.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/scenes/SceneManager.h"

using namespace Engine;
using namespace DataTests;

namespace {

// Chooses the entry point a case goes through: building a template, reading an asset of whatever
// type its file names, or loading a scene.
enum class Action { Instantiate, LoadAsset, LoadScene };

// One row of the table below. The last two members have defaults, so a row that instantiates "Bad"
// gives just its name, files and message.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written into a root before the fixtures
    // The whole text of the exception, compared exactly and not searched for a part.
    std::string message;
    Action action = Action::Instantiate;
    // The asset path handed to the action, without the extension: "Bad" leads to the file
    // Bad.json.
    std::string path = "Bad";
};

// GoogleTest finds this through the namespace of Case, so it has to stay beside that type. Without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Wraps the text of a JSON object, braces included, as the fields of a single probe on a root with
// id "a". Faults inside it therefore have paths starting with $.components[0].fields, and a
// reference to "a" leads back to the same object.
std::string Probe(const std::string& fields) {
    return R"({"id": "a", "components": [{"type": "DataTestProbe", "fields": )" + fields + "}]}";
}
// The same wrapping for the component that has a field of each kind, used where a probe has no
// field of the type under test.
std::string Kinds(const std::string& fields) {
    return R"({"id": "a", "components": [{"type": "DataTestKinds", "fields": )" + fields + "}]}";
}

// A message gives the file, the path from its root $ with indices from zero, then the fault. The
// file is the one holding the faulty text, not the one asked for: "Loop/A" fails in Loop/B.json,
// where the entry that closes the circle stands, and a bad field in a nested template names
// Broken.json. Faults in the JSON syntax have no path yet, so they report $ and the parser's
// position: the text {"id": "a", with its trailing space has 12 characters, so its end is column
// 13.
const Case kCases[] = {
    {"UnknownComponentType",
     {{"Bad.json", R"({"id": "a", "components": [{"type": "Nope"}]})"}},
     R"(Bad.json: $.components[0].type: unknown component type "Nope")"},
    {"AssetTypeAsComponent",
     {{"Bad.json", R"({"id": "a", "components": [{"type": "DataTestSettings"}]})"}},
     R"(Bad.json: $.components[0].type: "DataTestSettings" is an asset type, not a component)"},
    {"UnknownFieldDeepInTheTree",
     {{"Bad.json", R"({"id": "a", "components": [{"type": "DataTestProbe"}],
                     "children": [{"id": "b", "children": [{"id": "c", "components": [
                       {"type": "DataTestProbe", "fields": {"valeu": 1}}]}]}]})"}},
     R"(Bad.json: $.children[0].children[0].components[0].fields.valeu: unknown field "valeu" of DataTestProbe)"},
    {"UnknownKeyOfAnEntry",
     {{"Bad.json", R"({"id": "a", "childs": []})"}},
     R"(Bad.json: $.childs: unknown key "childs" of an object entry)"},
    {"StringForAnInteger",
     {{"Bad.json", Probe(R"({"value": "ten"})")}},
     "Bad.json: $.components[0].fields.value: expected an integer"},
    {"StringForANumber",
     {{"Bad.json", Kinds(R"({"speed": "fast"})")}},
     "Bad.json: $.components[0].fields.speed: expected a number"},
    {"IntegerOutOfRange",
     {{"Bad.json", Kinds(R"({"small": 300})")}},
     "Bad.json: $.components[0].fields.small: integer out of range"},
    {"WrongListElement",
     {{"Bad.json", Kinds(R"({"records": [{"count": 1}, {"count": true}]})")}},
     "Bad.json: $.components[0].fields.records[1].count: expected an integer"},
    {"UnknownEnumerationMember",
     {{"Bad.json", Kinds(R"({"prices": [{"key": "Kiwi", "value": 1}]})")}},
     R"(Bad.json: $.components[0].fields.prices[0].key: unknown member "Kiwi" of Fruit)"},
    {"ShortVector",
     {{"Bad.json", Kinds(R"({"offset": [1, 2]})")}},
     "Bad.json: $.components[0].fields.offset: expected [x, y, z]"},
    {"ZeroRotation",
     {{"Bad.json", R"({"id": "a", "transform": {"rotation": [0, 0, 0, 0]}})"}},
     "Bad.json: $.transform.rotation: expected a rotation of non-zero length"},
    {"MissingId", {{"Bad.json", R"({"name": "x", "children": []})"}}, R"(Bad.json: $: missing "id")"},
    {"MissingIdOfAChild",
     {{"Bad.json", R"({"id": "a", "children": [{"id": "b"}, {"name": "c"}]})"}},
     R"(Bad.json: $.children[1]: missing "id")"},
    {"DuplicateId",
     {{"Bad.json", R"({"id": "a", "children": [{"id": "b"}, {"id": "b"}]})"}},
     R"(Bad.json: $.children[1].id: duplicate id "b")"},
    {"MissingComponentType",
     {{"Bad.json", R"({"id": "a", "components": [{"fields": {}}]})"}},
     R"(Bad.json: $.components[0]: missing "type")"},
    {"UnknownLayer",
     {{"Bad.json", R"({"id": "a", "layer": "Lava"})"}},
     R"(Bad.json: $.layer: unknown layer "Lava")"},
    {"UndefinedTag",
     {{"Bad.json", R"({"id": "a", "tag": "Boss"})"}},
     R"(Bad.json: $.tag: tag "Boss" is not defined)"},
    {"DanglingReference",
     {{"Bad.json", Probe(R"({"other": {"ref": "ghost"}})")}},
     R"(Bad.json: $.components[0].fields.other: reference "ghost": no object with id "ghost" in this file)"},
    {"ReferenceOfTheWrongType",
     {{"Bad.json",
       R"({"id": "a", "components": [{"type": "DataTestKinds", "fields": {"probe": {"ref": "b"}}}],
                     "children": [{"id": "b"}]})"}},
     R"(Bad.json: $.components[0].fields.probe: reference "b" does not lead to a DataTestProbe)"},
    {"ReferenceToAMissingComponent",
     {{"Bad.json", Probe(R"({"other": {"ref": "a", "component": "DataTestKinds"}})")}},
     R"(Bad.json: $.components[0].fields.other: reference "a": the object has no DataTestKinds)"},
    {"ReferenceIntoAPlainObject",
     {{"Bad.json", Probe(R"({"target": {"ref": "a/b"}})")}},
     R"(Bad.json: $.components[0].fields.target: reference "a/b": "a" is not a template instance to reach into)"},
    {"MalformedReference",
     {{"Bad.json", Probe(R"({"other": "a"})")}},
     R"(Bad.json: $.components[0].fields.other: expected a reference {"ref": "id"} or {"ref": "id", "component": "Type"})"},
    {"UnregisteredMethod",
     {{"Bad.json", Kinds(R"({"onPing": [{"target": {"ref": "a"}, "method": "Pong"}]})")}},
     R"(Bad.json: $.components[0].fields.onPing[0].method: no method "Pong" is registered)"},
    {"MethodWithOtherParameters",
     {{"Bad.json", R"({"id": "a", "components": [{"type": "DataTestProbe"},
                     {"type": "DataTestKinds", "fields": {"onCount": [{"target": {"ref": "a"}, "method": "Ping"}]}}]})"}},
     R"(Bad.json: $.components[1].fields.onCount[0].target: reference "a" does not lead to a target with the method "Ping" taking (int))"},
    {"NestsItself",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Bad", "id": "b"}]})"}},
     R"(Bad.json: $.children[0].template: template "Bad" nests itself (Bad -> Bad))"},
    {"NestsItselfThroughAnother",
     {{"Loop/A.json", R"({"id": "a", "children": [{"template": "Loop/B", "id": "b"}]})"},
      {"Loop/B.json",
       R"({"id": "b", "children": [{"id": "c", "children": [{"template": "Loop/A", "id": "d"}]}]})"}},
     R"(Loop/B.json: $.children[0].children[0].template: template "Loop/A" nests itself (Loop/A -> Loop/B -> Loop/A))",
     Action::Instantiate,
     "Loop/A"},
    {"MissingNestedTemplate",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Prefabs/Nowhere", "id": "b"}]})"}},
     R"(Bad.json: $.children[0].template: no template at "Prefabs/Nowhere")"},
    {"ConfigurationAssetNestedAsTemplate",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Settings/Main", "id": "b"}]})"}},
     R"(Bad.json: $.children[0].template: "Settings/Main" is a DataTestSettings, not a template)"},
    {"PathClimbingOut",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "../Outside", "id": "b"}]})"}},
     R"(Bad.json: $.children[0].template: asset path "../Outside" climbs out of the asset root with "..")"},
    {"AbsoluteAssetPath",
     {{"Bad.json", Kinds(R"({"settings": {"asset": "/etc/passwd"}})")}},
     R"(Bad.json: $.components[0].fields.settings.asset: asset path "/etc/passwd" must be relative to an asset root, with '/' between folders)"},
    {"MissingAsset",
     {{"Bad.json", Kinds(R"({"settings": {"asset": "Settings/Missing"}})")}},
     R"(Bad.json: $.components[0].fields.settings.asset: no asset at "Settings/Missing")"},
    {"AssetOfAnotherType",
     {{"Bad.json", Kinds(R"({"settings": {"asset": "Prefabs/Tree"}})")}},
     R"(Bad.json: $.components[0].fields.settings: asset "Prefabs/Tree" is not a DataTestSettings)"},
    {"MissingSceneFile",
     {{"Bad.json", Kinds(R"({"scene": "Scenes/Atlantis"})")}},
     R"(Bad.json: $.components[0].fields.scene: no scene file at "Scenes/Atlantis")"},
    {"OverrideOfAMissingTarget",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Prefabs/Tree", "id": "t",
                     "overrides": [{"target": "branch", "active": false}]}]})"}},
     R"(Bad.json: $.children[0].overrides[0].target: no object "branch" in Prefabs/Tree.json)"},
    {"OverrideOfAMissingComponent",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Prefabs/Tree", "id": "t",
                     "overrides": [{"target": "trunk", "component": "DataTestKinds", "fields": {}}]}]})"}},
     R"(Bad.json: $.children[0].overrides[0]: no DataTestKinds on "trunk" to override)"},
    {"OverrideWithAWrongField",
     {{"Bad.json", R"({"id": "a", "children": [{"template": "Prefabs/Tree", "id": "t",
                     "overrides": [{"target": "trunk", "component": "DataTestProbe", "fields": {"value": []}}]}]})"}},
     "Bad.json: $.children[0].overrides[0].fields.value: expected an integer"},
    {"FaultInsideANestedTemplate",
     {{"Bad.json",
       R"({"id": "a", "components": [{"type": "DataTestProbe"}], "children": [{"template": "Broken", "id": "b"}]})"},
      {"Broken.json", Probe(R"({"nope": 1})")}},
     R"(Broken.json: $.components[0].fields.nope: unknown field "nope" of DataTestProbe)"},
    {"InvalidJson",
     {{"Bad.json", R"({"id": "a", )"}},
     "Bad.json: $: invalid JSON: parse error at line 1, column 13: syntax error while parsing object key - "
     "unexpected end of input; expected string literal"},
    {"NumberTooLargeForJson",
     {{"Bad.json", Kinds(R"({"speed": 1e400})")}},
     "Bad.json: $: invalid JSON: number overflow parsing '1e400'"},
    {"NotAnObject", {{"Bad.json", "[1, 2]"}}, "Bad.json: $: expected an object"},
    {"AssetWithAnUnknownField",
     {{"Bad.json", R"({"type": "DataTestSettings", "fields": {"levle": 1}})"}},
     R"(Bad.json: $.fields.levle: unknown field "levle" of DataTestSettings)",
     Action::LoadAsset},
    {"AssetOfAnUnknownType",
     {{"Bad.json", R"({"type": "Nonsense", "fields": {}})"}},
     R"(Bad.json: $.type: unknown asset type "Nonsense")",
     Action::LoadAsset},
    {"AssetReferringToABrokenAsset",
     {{"Bad.json", R"({"type": "DataTestSettings", "fields": {"next": {"asset": "Worse"}}})"},
      {"Worse.json", R"({"type": "DataTestSettings", "fields": {"level": "high"}})"}},
     "Worse.json: $.fields.level: expected an integer",
     Action::LoadAsset},
    {"AssetReferringToAnObject",
     {{"Bad.json", R"({"type": "DataTestSettings", "fields": {"next": {"ref": "x"}}})"}},
     R"(Bad.json: $.fields.next: expected {"asset": "path"} or null)",
     Action::LoadAsset},
    {"SceneWithADuplicateId",
     {{"Bad.json", R"({"objects": [{"id": "a"}, {"id": "a"}]})"}},
     R"(Bad.json: $.objects[1].id: duplicate id "a")",
     Action::LoadScene},
    {"SceneWithAnUnknownKey",
     {{"Bad.json", R"({"objects": [], "lights": []})"}},
     R"(Bad.json: $.lights: unknown key "lights" of a scene file)",
     Action::LoadScene},
};

// Holds no runtime of its own, unlike the other fixtures, because the roots depend on the files of
// the case and are put together in the test body.
class MalformedData : public ::testing::TestWithParam<Case> {};

// Runs the action of one case and lets whatever it raises through to the caller. Results are
// dropped, since a return without an exception already counts as a failure.
void Attempt(const Case& c) {
    switch (c.action) {
        case Action::Instantiate:
            // Both the load and the build lie inside the attempt, so a case passes whichever of
            // the two raises its fault.
            Instantiate(AssetDatabase::Current().Load<Template>(c.path));
            break;
        case Action::LoadAsset:
            // Asks for no particular type, so the "type" key of the file decides what is read.
            // Assets it refers to are read as well: the case whose "next" leads to Worse.json
            // fails with the fault of that second file.
            AssetDatabase::Current().Find(c.path);
            break;
        case Action::LoadScene:
            // The fault has to come out of this call itself, since the caller catches nothing
            // raised by a later frame.
            SceneManager::LoadScene(c.path);
            break;
    }
}

// Prepares a running world and takes a baseline, makes the bad attempt twice, compares the world
// with the baseline, then does ordinary work in the same runtime. Any trace a failed load leaves
// shows up in one of the last two steps.
TEST_P(MalformedData, RaisesANamedFaultAndLeavesNothingBehind) {
    const Case& c = GetParam();
    // Declared before the runtime and so destroyed after it: the folder outlives everything that
    // may read from it.
    TempRoot temp;
    for (const auto& [path, text] : c.files) temp.Write(path, text);
    // The case's own root comes first and the fixtures second. Cases can thus place or refer to
    // fixture assets such as "Prefabs/Tree" and "Settings/Main" without writing them.
    auto runtime = StartRuntime({temp.path(), FixtureRoot("main")});
    // A live object that has nothing to do with the bad data. It makes the baseline more than
    // zero, so a cleanup that removed too much would show as well as one that removed too little.
    GameObject::Create("Bystander").AddComponent<DataTestProbe>();
    // Lets the bystander get through its first frame before the log is cleared. Hooks of its own
    // that ran later would land in a log that has to stay empty.
    runtime->RunFrames(1);
    Events().clear();
    // Both counts are taken after the bystander exists and before the first attempt, so they
    // describe exactly the state that a failed load has to restore.
    const size_t objects = LiveObjectCount();
    const int scenes = SceneManager::sceneCount();

    // If the first failure left a partly read template in the database, the second attempt could
    // return it without raising, or fail with another message; both outcomes are caught below.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failed load is not half-cached: it fails again
        try {
            Attempt(c);
            // Reached only when the attempt returned normally. It records a failure without
            // leaving the test, so the second attempt and the checks after the loop still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // Comparing the full text pins the file, the path and the wording together. An
            // exception of a type not derived from this one is not caught here and fails the test
            // through GoogleTest.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Checked once after both attempts, so objects left by either of them count. A fault deep in a
    // tree, such as the unknown field two levels down, must leave none of the objects above it
    // either.
    EXPECT_EQ(LiveObjectCount(), objects);
    EXPECT_EQ(SceneManager::sceneCount(), scenes);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty log. On failure it names the first hook that ran.
    EXPECT_TRUE(Events().empty()) << Events().front();

    // The runtime goes on: frames run and good data still loads.
    runtime->RunFrames(2);
    // No case writes a file at this path, so the tree comes from the fixture root and is good data
    // whatever the case has put in its own.
    GameObject& tree = Instantiate(AssetDatabase::Current().Load<Template>("Prefabs/Tree"));
    // The value was noted during Awake, so a 1 shows that fields are still filled in before hooks
    // run, even after two failed loads.
    EXPECT_EQ(tree.GetComponent<DataTestProbe>()->valueAtAwake, 1);
}

// Makes one test of each row, so a new case needs only a new entry in the table.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The row's name becomes the last part of the test's name. GoogleTest
                             // requires such names to be unique and made of letters, digits and
                             // underscores, so a row may not use spaces or dashes or repeat
                             // another's name.
                             return std::string(info.param.name);
                         });

}  // namespace
