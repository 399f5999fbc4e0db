// How deep authored objects may nest, nested templates counted: the deepest allowed hierarchy is built and
// torn down on a 1 MB stack (a phone's main thread), and anything deeper is refused with a message instead
// of overflowing the stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

#include <fmt/format.h>

#include "DataTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"

using namespace Engine;
using namespace DataTests;

namespace {

// Runs `work` on a thread whose stack is 1 MB; a stack overflow would end the whole test program.
void OnOneMegabyteStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A template `levels` objects deep; when `next` is given its deepest object has one more child, an instance
// of `next`, whose objects continue the chain.
std::string Chain(int levels, const std::string& next) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += fmt::format(R"({{"id": "o{}", "children": [)", i);
        close += "]}";
    }
    const std::string instance =
        next.empty() ? "" : fmt::format(R"({{"id": "next", "template": "{}"}})", next);
    return open + instance + close;
}

// `count` templates Deep/T0 .. each `levels` deep, each nesting the next at its deepest entry.
void WriteChain(const TempRoot& root, int count, int levels) {
    for (int i = 0; i < count; ++i)
        root.Write(fmt::format("Deep/T{}.json", i),
                   Chain(levels, i + 1 < count ? fmt::format("Deep/T{}", i + 1) : ""));
}

int DepthOf(const GameObject& object) {
    int depth = 1;
    for (const Transform* t = &object.transform(); t->childCount() > 0; t = &t->GetChild(0)) ++depth;
    return depth;
}

TEST(NestingDepth, TheDeepestAllowedHierarchyIsBuiltAndDestroyedOnAOneMegabyteStack) {
    TempRoot root;
    WriteChain(root, 4, 32);  // 4 x 32 = 128 levels
    auto runtime = StartRuntime({root.path()});
    OnOneMegabyteStack([&] {
        GameObject& built = Instantiate(AssetDatabase::Current().Load<Template>("Deep/T0"));
        EXPECT_EQ(DepthOf(built), 128);
        DestroyImmediate(built);
    });
}

TEST(NestingDepth, DeeperNestingIsRefusedWithItsPlaceNamed) {
    struct Case {
        const char* name;
        int templates;
        int levels;
        const char* file;  // where the fault is found
    };
    const Case cases[] = {
        {"a few levels too many", 4, 33, "Deep/T3.json"},
        {"each file within its own cap, 128 files deep", 128, 127, "Deep/T1.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot root;
        WriteChain(root, c.templates, c.levels);
        auto runtime = StartRuntime({root.path()});
        OnOneMegabyteStack([&] {
            try {
                Instantiate(AssetDatabase::Current().Load<Template>("Deep/T0"));
                ADD_FAILURE() << "built";
            } catch (const Exception& e) {
                const std::string message = e.what();
                EXPECT_EQ(message.rfind(c.file, 0), 0u) << message;
                EXPECT_NE(
                    message.find("objects nested too deeply: more than 128 levels, nested templates counted"),
                    std::string::npos)
                    << message;
            }
        });
    }
}

TEST(NestingDepth, AChainOfAssetsReferringToEachOtherIsCutBeforeTheStackRunsOut) {
    TempRoot root;
    constexpr int Files = 300;
    for (int i = 0; i < Files; ++i)
        root.Write(
            fmt::format("Chain/A{}.json", i),
            i + 1 < Files
                ? fmt::format(
                      R"({{"type": "DataTestSettings", "fields": {{"next": {{"asset": "Chain/A{}"}}}}}})",
                      i + 1)
                : R"({"type": "DataTestSettings"})");
    auto runtime = StartRuntime({root.path()});
    OnOneMegabyteStack([&] {
        EXPECT_THROW(AssetDatabase::Current().Find("Chain/A0"), Exception);
        EXPECT_NE(AssetDatabase::Current().Find("Chain/A200"), nullptr);  // a chain of 100 loads
    });
}

}  // namespace
