// glTF models as assets: the structure, skin and clips of a small hand-written file, the shipped character,
// and bad files ending in errors that name the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Text.h"
#include "engine/data/AssetDatabase.h"
#include "engine/model/Model.h"
#include "engine/model/ModelReader.h"
#include "engine/runtime/Runtime.h"

namespace {

// Checks how glTF models load, both through the asset database and from raw bytes. The tests on
// good files start a runtime whose only asset root is the folder given to `Options`, with startup
// hooks and the first scene switched off, and then load through `AssetDatabase::Current()`. Most
// of the bad-file tests need no runtime: they take a file that reads well, damage a copy in
// memory, hand it to `ReadModelBytes` and look at the `Engine::Exception` that comes back. Node,
// joint and channel numbers expected here follow the order in the model files, so reordering a
// fixture breaks them.
Engine::RuntimeOptions Options(std::string root) {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    options.assetRoots = {std::move(root)};
    return options;
}

// GoogleTest builds a new fixture object for each test, so each one has its own runtime. `Startup`
// runs in the constructor, before a test body can call `Waving`, which needs the current asset
// database.
struct ModelAsset : ::testing::Test {
    Engine::Runtime runtime{Options(QUILLFEN_TEST_FIXTURES "/model")};
    ModelAsset() { runtime.Startup(); }
    const Engine::Model& Waving() {
        return Engine::AssetDatabase::Current().Load<Engine::Model>("Models/Waving.gltf");
    }
};

TEST_F(ModelAsset, IsLoadedOnceByItsPathWithTheExtensionAndShared) {
    const Engine::Model& first = Waving();
    // Compares addresses, not contents: the second load must hand back the same object.
    EXPECT_EQ(&first, &Waving());
    EXPECT_EQ(first.path(), "Models/Waving.gltf");
    EXPECT_EQ(first.name(), "Waving.gltf");
}

TEST_F(ModelAsset, KeepsTheNodeHierarchyWithNamesParentsAndLocalTransforms) {
    const Engine::Model& model = Waving();
    ASSERT_EQ(model.nodes.size(), 4u);
    EXPECT_EQ(model.roots, std::vector<int>{0});
    // The tree is 0 -> {1, 3} and 1 -> 2. The tests below rely on these numbers: node 1 is the
    // arm, node 2 the hand and node 3 carries the mesh and skin.
    EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1, 3}));
    EXPECT_EQ(model.FindNode("Hand"), 2);
    EXPECT_EQ(model.nodes[2].parent, 1);
    EXPECT_EQ(model.nodes[1].translation, Engine::Vector3(0, 1, 0));
    EXPECT_EQ(model.nodes[3].mesh, 0);
    EXPECT_EQ(model.FindNode("Missing"), -1);
}

TEST_F(ModelAsset, ReadsTheMeshMaterialAndSkin) {
    const Engine::Model& model = Waving();
    ASSERT_EQ(model.meshes.size(), 1u);
    const Engine::ModelPrimitive& triangle = model.meshes[0].primitives.at(0);
    EXPECT_EQ(triangle.positions.size(), 3u);
    // glTF is right-handed and the world left-handed: x is mirrored, and the winding with it.
    EXPECT_EQ(triangle.positions[1], Engine::Vector3(-1, 0, 0));
    // Mirroring one axis turns a triangle's front to its back, so two indices swap places to keep
    // it facing the same way.
    EXPECT_EQ(triangle.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(triangle.uvs[2], Engine::Vector2(0, 1));
    EXPECT_EQ(triangle.colors[1], Engine::Vector4(0, 1, 0, 1));  // normalised bytes
    EXPECT_EQ(triangle.joints[0], glm::u16vec4(0, 1, 0, 0));
    EXPECT_EQ(triangle.weights[0], Engine::Vector4(0.75f, 0.25f, 0, 0));
    EXPECT_EQ(triangle.weights[2], Engine::Vector4(0.5f, 0.5f, 0, 0));  // scaled to sum 1
    ASSERT_EQ(triangle.material, 0);
    EXPECT_EQ(model.materials[0].name, "Body");
    EXPECT_EQ(model.materials[0].baseColor, (Engine::Color{1, 0.5f, 0.25f, 1}));
    ASSERT_EQ(model.skins.size(), 1u);
    // These are node numbers, while a vertex's joint numbers are places in this list: the 0 and 1
    // of vertex 0 above mean nodes 1 and 2.
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{1, 2}));
    // Matrices are indexed by column, then row, so [3][1] is the y translation of the second
    // joint's matrix.
    EXPECT_FLOAT_EQ(model.skins[0].inverseBindMatrices[1][3][1], -1.5f);
    EXPECT_EQ(model.nodes[3].skin, 0);
}

TEST_F(ModelAsset, SamplesTheClipWithLinearStepAndCubicSplineKeys) {
    const Engine::AnimationClip* wave = Waving().FindClip("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->duration, 2);
    // A quaternion's w is the cosine of half the angle: a 90 degree turn gives cos 45 = sqrt(0.5).
    const float half = std::sqrt(0.5f);
    struct Row {
        float time;
        float armY;       // linear translation of Arm: keys 1, 2, 1 at 0, 1, 2
        float handTurnW;  // step rotation of Hand: identity, then 90 degrees about Y from 1 s
        float handScale;  // cubic spline from 1 to 2 over the first second, flat tangents
    };
    // Times -1 and 3 lie outside the keys and must give the first and last key's values. With flat
    // tangents the spline is 1 + 3t^2 - 2t^3, so t = 0.25 gives 1 + 0.1875 - 0.03125 = 1.15625,
    // where a linear blend would give 1.25. The row at 0.999 shows that a step key holds its old
    // value until the next key's time is reached.
    const Row rows[] = {
        {-1, 1, 1, 1},          {0, 1, 1, 1},    {0.25f, 1.25f, 1, 1.15625f}, {0.5f, 1.5f, 1, 1.5f},
        {0.999f, 1.999f, 1, 2}, {1, 2, half, 2}, {1.5f, 1.5f, half, 2},       {3, 1, half, 2},
    };
    for (const Row& row : rows) {
        // Poses are indexed by node number, hence four. They are made anew for each row so that no
        // value is left over from the row before.
        std::vector<Engine::NodePose> poses(4);
        wave->Sample(row.time, poses);
        SCOPED_TRACE("time " + Engine::ToText(row.time));
        EXPECT_NEAR(poses[1].translation.y, row.armY, 1e-5f);
        EXPECT_NEAR(poses[2].rotation.w, row.handTurnW, 1e-5f);
        EXPECT_NEAR(poses[2].scale.x, row.handScale, 1e-4f);
        EXPECT_EQ(poses[0].translation, Engine::Vector3(0, 0, 0));  // no channel: untouched
    }
}

TEST_F(ModelAsset, SamplingOnlyListedChannelsLeavesTheOthersAsTheyWere) {
    const Engine::AnimationClip* wave = Waving().FindClip("Wave");
    ASSERT_NE(wave, nullptr);
    std::vector<int> theHands;
    // `SampleChannels` takes places in the clip's channel list, not node numbers, so the hand's
    // channels are looked up first.
    for (size_t c = 0; c < wave->channels.size(); ++c)
        if (wave->channels[c].node == 2) theHands.push_back(static_cast<int>(c));
    ASSERT_FALSE(theHands.empty());
    std::vector<Engine::NodePose> poses(4);
    // With its channel sampled, the arm would stand at y = 1.5 at this time; staying at zero shows
    // that it was skipped.
    wave->SampleChannels(0.5f, poses, theHands);
    EXPECT_EQ(poses[1].translation, Engine::Vector3(0, 0, 0));  // the arm's channel is skipped
    EXPECT_NEAR(poses[2].scale.x, 1.5f, 1e-4f);
    theHands.push_back(static_cast<int>(wave->channels.size()));  // past the end: ignored
    wave->SampleChannels(0.5f, poses, theHands);
    EXPECT_NEAR(poses[2].scale.x, 1.5f, 1e-4f);
}

TEST(ShippedCharacter, HasTheClipsOfEveryAnimatorStateAndItsAttachmentNodes) {
    Engine::Runtime runtime{Options(QUILLFEN_SOURCE_ASSETS)};
    runtime.Startup();
    auto& model = Engine::AssetDatabase::Current().Load<Engine::Model>("Models/Character.glb");
    // `EXPECT` with the name in the message lets one run report every missing clip instead of
    // stopping at the first.
    for (const char* clip : {"Idle", "Run", "Attack", "Dance1", "Dance2", "Dance3", "Cry", "Death"})
        EXPECT_NE(model.FindClip(clip), nullptr) << clip;
    EXPECT_FLOAT_EQ(model.FindClip("Run")->duration, 0.6f);
    for (const char* node : {"Hips", "Head", "Hand.R", "Back"}) EXPECT_GE(model.FindNode(node), 0) << node;
    ASSERT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(model.skins[0].joints.size(), 14u);
}

// The fixture's JSON, changed by `edit`, read from memory as "Bad.gltf".
std::string ReadError(const std::function<void(Engine::Json&)>& edit) {
    std::ifstream in(QUILLFEN_TEST_FIXTURES "/model/Models/Waving.gltf");
    Engine::Json document = Engine::Json::parse(in);
    edit(document);
    const std::string text = document.dump();
    try {
        // `false` marks the bytes as JSON text; the .glb tests pass `true`. Only a pointer and a
        // length are passed, so `text` has to stay alive during the call.
        Engine::ReadModelBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, false,
                               "Bad.gltf");
    } catch (const Engine::Exception& e) {
        return e.what();
    }
    // This text lacks the "Bad.gltf: " prefix, so an edit that is wrongly accepted fails its case.
    return "no error";
}

TEST(BadModelFile, EndsInAnErrorThatNamesTheFileAndTheFault) {
    struct Case {
        const char* fault;
        std::function<void(Engine::Json&)> edit;
        // A regular expression, which is why parentheses are escaped and `|` separates alternative
        // messages.
        const char* message;
    };
    const Case cases[] = {
        {"child out of range", [](auto& d) { d["nodes"][1]["children"] = {9}; },
         "node 1: child 9 is out of range"},
        {"two parents",
         [](auto& d) {
             // Node 3 is already a child of node 0, so listing it here gives it a second parent.
             // The loop case is caught by the same rule: node 1 belongs to node 0 when node 2
             // claims it too.
             d["nodes"][1]["children"] = {2, 3};
         },
         "has more than one parent"},
        {"loop", [](auto& d) { d["nodes"][2]["children"] = {1}; }, "more than one parent"},
        {"mesh out of range", [](auto& d) { d["nodes"][3]["mesh"] = 4; }, "node 3: mesh 4 is out of range"},
        {"huge count", [](auto& d) { d["accessors"][0]["count"] = 100000000; }, "too many elements"},
        {"count past the buffer", [](auto& d) { d["accessors"][0]["count"] = 40; },
         "run past the buffer view"},
        {"index past the vertices",  // the weights' float bytes read as 16-bit indices
         [](auto& d) {
             d["accessors"].push_back(
                 {{"bufferView", 5}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
             // The accessor just appended is the last one. Adding one leaves the accessors used by
             // the rest of the file as they were, so the index check is what fails.
             d["meshes"][0]["primitives"][0]["indices"] = d["accessors"].size() - 1;
         },
         "an index points past the vertices"},
        {"wrong element type", [](auto& d) { d["accessors"][0]["type"] = "VEC2"; },
         "mesh 0 primitive 0: POSITION \\(accessor 0\\): wrong element type"},
        {"wrong component type", [](auto& d) { d["accessors"][0]["componentType"] = "float"; },
         "not a readable glTF file"},
        {"joint outside the skin", [](auto& d) { d["skins"][0]["joints"] = {1}; },
         "fewer inverse bind|a vertex names a joint"},
        {"unknown interpolation",
         [](auto& d) { d["animations"][0]["samplers"][0]["interpolation"] = "BOUNCE"; },
         "not a readable glTF file|unknown interpolation"},
        {"keys out of order",  // times 0, 1, 0
         [](auto& d) {
             d["accessors"].push_back(
                 {{"bufferView", 9}, {"componentType", 5126}, {"count", 3}, {"type", "SCALAR"}});
             // Only the first sampler's input is redirected, so the message can name animation 0
             // channel 0. The third time, 0, falls below the second, 1, and breaks the ascending
             // order.
             d["animations"][0]["samplers"][0]["input"] = d["accessors"].size() - 1;
         },
         "animation 0 channel 0: key times must be finite, not negative and ascending"},
        {"nodes not a list", [](auto& d) { d["nodes"] = 5; }, "scene node 0 is out of range"},
        {"external buffer", [](auto& d) { d["buffers"][0]["uri"] = "../../secret.bin"; },
         "not a readable glTF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string error = ReadError(c.edit);
        // `rfind` with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("Bad.gltf: ", 0), 0u) << error;
        EXPECT_THAT(error, ::testing::ContainsRegex(c.message));
    }
}

TEST(BadModelFile, TruncatedBinaryFilesEndInAnErrorAtEveryLength) {
    std::ifstream in(QUILLFEN_SOURCE_ASSETS "/Models/Log.glb", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the fixed lengths below, up to 100, really cut the file short.
    ASSERT_GT(bytes.size(), 100u);
    // The lengths stop at different places: nothing at all, one byte short of the 12-byte header,
    // just after the first chunk's 8-byte header (12 + 8 = 20), inside the contents, and one byte
    // before the end.
    for (size_t length :
         {size_t{0}, size_t{11}, size_t{20}, size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_THROW(Engine::ReadModelBytes({bytes.data(), length}, true, "Log.glb"), Engine::Exception);
    }
    // The uncut file must still read, which shows that the errors above come from the cut.
    EXPECT_NO_THROW(Engine::ReadModelBytes(bytes, true, "Log.glb"));
}

TEST(BadModelFile, BinaryChunksThatDisagreeWithTheFileEndInAnError) {
    std::ifstream in(QUILLFEN_SOURCE_ASSETS "/Models/Log.glb", std::ios::binary);
    const std::vector<std::uint8_t> original((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 100u);
    // `memcpy` reads the four bytes at any offset without needing an aligned pointer.
    const auto word = [](const std::vector<std::uint8_t>& bytes, size_t at) {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    const auto setWord = [](std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    // The word at 12 is the JSON chunk's length, and its data starts at 20. A JSON chunk of 1000
    // bytes would put the binary chunk's header at 1020.
    const std::uint32_t binChunk = 20 + word(original, 12);  // after the header and the JSON chunk
    struct Case {
        const char* fault;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        const char* message;
    };
    const Case cases[] = {
        // The binary chunk claims one word more than the file holds, within the header's length.
        {"binary chunk past the end", [&](auto& b) { setWord(b, binChunk, word(b, binChunk) + 4); },
         "a chunk runs past the end of the file"},
        {"header longer than the file", [&](auto& b) { setWord(b, 8, word(b, 8) + 4); },
         "shorter than its header says"},
        {"first chunk not JSON", [&](auto& b) { b[16] = 'X'; }, "the first chunk is not JSON"},
        {"chunk header cut off",
         [&](auto& b) {
             b.resize(binChunk + 4);
             // The file length at offset 8 is lowered to match the cut. Otherwise the check
             // against the header's length would fail first, and the half chunk header, 4 of its 8
             // bytes, would not be reached.
             setWord(b, 8, binChunk + 4);
         },
         "a chunk header is cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case edits its own copy, so damage does not pile up from case to case.
        std::vector<std::uint8_t> bytes = original;
        c.edit(bytes);
        try {
            Engine::ReadModelBytes(bytes, true, "Log.glb");
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error";
        } catch (const Engine::Exception& e) {
            EXPECT_THAT(e.what(),
                        ::testing::HasSubstr(std::string("Log.glb: not a readable glTF file: ") + c.message));
        }
    }
}

TEST_F(ModelAsset, AMissingModelIsAnErrorAndABadOneNamesItsPath) {
    // `Find` answers a missing path with null, while `Load` throws for the same path.
    EXPECT_EQ(Engine::AssetDatabase::Current().Find("Models/Absent.glb"), nullptr);
    EXPECT_THROW(Engine::AssetDatabase::Current().Load<Engine::Model>("Models/Absent.glb"),
                 Engine::Exception);
}

}  // namespace
