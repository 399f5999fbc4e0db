// The framework's error family with its fixed messages, the logging facade in each build kind, the
// text constants and formatted type names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "framework/core/diagnostics/Constants.h"
#include "framework/core/diagnostics/DebugLogger.h"
#include "framework/core/diagnostics/PossibleInfiniteLoopException.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/core/utility/FormattedName.h"

namespace ErrorsTests {

// Fixes the exact texts that the framework produces: error messages, log lines, constants and type
// names. The small types declared first are only material for those texts, an enumeration to be
// printed by member name and templates to be printed with their arguments. Error tests look at the
// outer message and, through InnerMessage, at the wrapped platform error. Logger tests run once
// per build kind, since the same calls must write different lines in the editor than elsewhere.
enum class Stage { BeforeFadeIn, AfterFadeIn };

struct Plain {};
template <typename A, typename B>
struct Pair {};
// Gives a template whose full name has an enclosing class, which the formatted name is expected to
// drop.
struct Outer {
    template <typename T>
    struct Inner {};
};

}  // namespace ErrorsTests

// Supplies the member names, so that a Stage value prints as "AfterFadeIn" in a message.
ENGINE_ENUM(ErrorsTests::Stage, BeforeFadeIn, AfterFadeIn)

namespace {

using namespace ErrorsTests;
using Engine::LogLevel;
using Quillfen::Vessant::Common::Core::Constants;
using Quillfen::Vessant::Common::Core::DebugLogger;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::Core::VessantException;
using Quillfen::Vessant::Common::Submodules::QuillfenFramework::Scripts::Core::PossibleInfiniteLoopException;
namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
namespace Utils = Quillfen::Vessant::Common::Utility::Utils;

// Rethrowing is the way to look inside an exception pointer. The error must hold an inner
// exception, since rethrowing a null pointer is undefined. An inner error of some other type
// yields a marker text, so the caller's comparison fails with a readable value instead of an
// escaped exception.
template <typename E>
std::string InnerMessage(const VessantException& e) {
    try {
        std::rethrow_exception(e.InnerException());
    } catch (const E& inner) {
        return inner.what();
    } catch (...) {
        return "<inner of another type>";
    }
}

TEST(VessantCommonException, ArgumentOutOfRangeMessagesFollowTheFixedFormat) {
    struct Case {
        std::string expected;
        VessantCommonException error;
    };
    // Whitespace decides only whether a details line appears; the text itself is not trimmed. "
    // padded " therefore follows "Details: " with its own leading space, giving two in a row, and
    // keeps its trailing one.
    const std::vector<Case> cases = {
        {"mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation cannot "
         "be 0.",
         VessantCommonException::FromArgumentOutOfRange(
             "mod", 0, "Right-hand side operand a modulo operation cannot be 0.")},
        // Enumeration values print their member name; no details, no details line.
        {"lifetimeStage is out of range with a value of AfterFadeIn",
         VessantCommonException::FromArgumentOutOfRange("lifetimeStage", Stage::AfterFadeIn, {})},
        {"lifetimeStage is out of range with a value of BeforeFadeIn",
         VessantCommonException::FromArgumentOutOfRange("lifetimeStage", Stage::BeforeFadeIn)},
        // Whitespace-only details count as none.
        {"index is out of range with a value of -3",
         VessantCommonException::FromArgumentOutOfRange("index", -3, "   ")},
        {"index is out of range with a value of 2.5",
         VessantCommonException::FromArgumentOutOfRange("index", 2.5f, "\t\n")},
        {"index is out of range with a value of 7\nDetails:  padded ",
         VessantCommonException::FromArgumentOutOfRange("index", 7, " padded ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.what(), c.expected);
        // The platform's out-of-range error rides along with the same message.
        EXPECT_EQ(InnerMessage<Engine::ArgumentOutOfRangeError>(c.error), c.expected);
    }
}

TEST(VessantCommonException, NotSupportedKeepsTheMessageAndWrapsTheNotSupportedError) {
    auto error = VessantCommonException::FromNotSupported("Scene levels cannot be reloaded additively.");
    EXPECT_STREQ(error.what(), "Scene levels cannot be reloaded additively.");
    EXPECT_EQ(InnerMessage<Engine::NotSupportedError>(error), "Scene levels cannot be reloaded additively.");
    // Errors of the family are platform exceptions and are caught as such by the engine's callers.
    EXPECT_THROW(throw error, Engine::Exception);
    // An error built directly from a message wraps nothing, so its inner pointer is empty.
    EXPECT_FALSE(VessantCommonException("plain").InnerException());
}

TEST(PossibleInfiniteLoopException, MessagesWithAndWithoutCount) {
    EXPECT_STREQ(PossibleInfiniteLoopException().what(), "Possible infinite loop!");
    EXPECT_STREQ(PossibleInfiniteLoopException(1000).what(),
                 "Possible infinite loop! Loop is not finished in 1000 cycle.");
    // Not one of the framework's own errors: callers that catch VessantException do not swallow it.
    bool caughtAsVessant = false;
    // The order of the handlers matters: the framework's type is tried first, so the flag would be
    // set if this error belonged to that family. The second handler then takes it as a platform
    // exception.
    try {
        throw PossibleInfiniteLoopException(3);
    } catch (const VessantException&) {
        caughtAsVessant = true;
    } catch (const Engine::Exception&) {
    }
    EXPECT_FALSE(caughtAsVessant);
}

TEST(Constants, TextsOfTheFramework) {
    EXPECT_EQ(Constants::Quillfen, "Quillfen");
    EXPECT_EQ(Constants::FrameworkName, "Quillfen.Vessant.Common");
    EXPECT_EQ(Constants::Errors::PleaseReport, "Please report it as soon as possible.");
    // The full sentence is written out although it contains the framework name and the report
    // request, so a change to either part shows up here.
    EXPECT_EQ(
        Constants::Errors::InternalFramework,
        "This is an internal error in the Quillfen.Vessant.Common framework. Please report it as soon as "
        "possible.");
    EXPECT_EQ(Constants::PrefsKeys::PrefsKeyPrefix, "Quillfen.Vessant.Common__");
    // Each key is the prefix followed by the key's own name, with nothing in between.
    EXPECT_EQ(Constants::PrefsKeys::LastSuccessfulLevelIndex,
              "Quillfen.Vessant.Common__LastSuccessfulLevelIndex");
    EXPECT_EQ(Constants::PrefsKeys::DidCompleteAtLeastOnce,
              "Quillfen.Vessant.Common__DidCompleteAtLeastOnce");
    EXPECT_EQ(Constants::PrefsKeys::LastSuccessfulVirtualLevelIndex,
              "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex");
}

TEST(FormattedName, SimpleGenericAndNestedNames) {
    EXPECT_EQ(Utils::GetFormattedName<Plain>(), "Plain");
    EXPECT_EQ(Extensions::GetFormattedName(typeid(Plain)), "Plain");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Utils::GetFormattedName<Pair<Plain, Stage>>()), "Pair<Plain, Stage>");
    // Arguments are formatted by the same rule at each depth, and built-in types such as int print
    // as they are.
    EXPECT_EQ((Utils::GetFormattedName<Pair<Pair<Plain, int>, Plain>>()), "Pair<Pair<Plain, int>, Plain>");
    // A generic type nested in a class prints only its own name with its arguments.
    EXPECT_EQ((Utils::GetFormattedName<Outer::Inner<Pair<Plain, Plain>>>()), "Inner<Pair<Plain, Plain>>");
}

TEST(FormattedName, BeforeCutsAtTheFirstOccurrence) {
    EXPECT_EQ(Extensions::Before("List`1", "`"), "List");
    EXPECT_EQ(Extensions::Before("Dictionary`2[K,V]`x", "`"), "Dictionary");
    // Without the separator in it, the text comes back whole.
    EXPECT_EQ(Extensions::Before("ModuleRegistry", "`"), "ModuleRegistry");
    EXPECT_EQ(Extensions::Before("a--b--c", "--"), "a");
    EXPECT_EQ(Extensions::Before("", "x"), "");
    // Ordinal comparison: case matters.
    EXPECT_EQ(Extensions::Before("LevelLoader", "l"), "Leve");
}

class DebugLoggerTest : public ::testing::TestWithParam<Engine::BuildKind> {};

TEST_P(DebugLoggerTest, InfoWritesOnlyInEditorBuildsAndSkipsItsArgumentElsewhere) {
    FrameworkTesting::Runtime rt(GetParam());
    const bool editor = GetParam() == Engine::BuildKind::Editor;
    Engine::LogCapture log;
    int evaluated = 0;
    // Passing a callable lets the logger skip building the text altogether; the counter shows
    // whether it was called.
    DebugLogger::Info([&] {
        ++evaluated;
        return std::string("built text");
    });
    DebugLogger::Info("literal text");
    DebugLogger::Warning("a warning");
    DebugLogger::Error("an error");

    // Outside the editor the callable must not run at all, so code that passes one can't rely on
    // its side effects.
    EXPECT_EQ(evaluated, editor ? 1 : 0);
    std::vector<std::string> expectedInfo;
    if (editor) expectedInfo = {"built text", "literal text"};
    EXPECT_EQ(log.Texts(LogLevel::Info), expectedInfo);
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"a warning"});
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"an error"});
}

TEST_P(DebugLoggerTest, InfoFastJoinsNamedValues) {
    FrameworkTesting::Runtime rt(GetParam());
    const bool editor = GetParam() == Engine::BuildKind::Editor;
    Engine::LogCapture log;
    using FloatBundle = DebugLogger::NameValueBundle<float>;
    // Each pair prints as "name : value", joined by commas, and whole floats print without
    // decimals, so 3.f gives "3".
    DebugLogger::InfoFast(std::vector<FloatBundle>{{3.f, "hp"}, {2.5f, "speed"}});
    DebugLogger::InfoFast(std::vector<DebugLogger::NameValueBundle<int>>{{3}});
    DebugLogger::InfoFast(std::vector<DebugLogger::NameValueBundle<int>>{});
    std::vector<std::string> expected;
    // A value without a name keeps the separator, giving " : 3", and an empty list still writes
    // one empty line.
    if (editor) expected = {"hp : 3, speed : 2.5", " : 3", ""};
    EXPECT_EQ(log.Texts(LogLevel::Info), expected);
}

// The build kind's own name becomes the test suffix, so a failure tells which build it belongs to.
INSTANTIATE_TEST_SUITE_P(BuildKinds, DebugLoggerTest,
                         ::testing::Values(Engine::BuildKind::Editor, Engine::BuildKind::Development,
                                           Engine::BuildKind::Release),
                         [](const auto& info) { return std::string(Engine::EnumName(info.param)); });

}  // namespace
