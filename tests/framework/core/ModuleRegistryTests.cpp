// Bring-up of the registry's modules in two passes: registration interleaved with Init, the second pass,
// duplicates and empty entries stopping the first pass where they stand, and module look-ups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/modules/ModuleRegistry.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace RegistryTests {

using Quillfen::Vessant::Common::ModuleManagement::Module;
using Quillfen::Vessant::Common::ModuleManagement::MultiInstanceModule;
using Quillfen::Vessant::Common::ModuleManagement::SingletonModule;

// Brings modules up through a registry and reads the order of the two passes from this global
// trace, which outlives a single test and must be cleared before one that compares it. Traced
// modules append their label in each pass and can run a hook there, which lets a test look up
// other modules in the middle of the bring-up. The registry's list holds plain pointers, so the
// modules must outlive its use. Registrations are kept per module type and end with the module, so
// modules declared as locals leave nothing behind for the next test.
std::vector<std::string> trace;

// A module that records its passes under a label and can run extra work in either pass.
template <typename Self>
class Traced : public SingletonModule<Self> {
public:
    // A module left without a label shows up in the trace as "?.Init".
    std::string label = "?";
    std::function<void()> onInit, onSecondPass;
    void Init() override {
        // Recorded before the hook runs, so the entry is there even when the hook throws.
        trace.push_back(label + ".Init");
        // Calling an empty std::function throws std::bad_function_call, so this check is what
        // makes the hook optional.
        if (onInit) onInit();
    }
    void InitSecondPass() override {
        trace.push_back(label + ".Second");
        if (onSecondPass) onSecondPass();
    }
};

// Separate types are needed because the singleton base allows one registered instance for each
// type.
class ModuleA : public Traced<ModuleA> {};
class ModuleB : public Traced<ModuleB> {};
class ModuleC : public Traced<ModuleC> {};
class ModuleD : public Traced<ModuleD> {};
class ModuleE : public Traced<ModuleE> {};
// Its singleton type is still ModuleB, inherited through Traced<ModuleB>; it serves the look-up by
// subclass.
class ModuleBChild : public ModuleB {};

// Derives from Module directly, without a singleton base, and still takes part in both passes.
class PlainModule : public Module {
public:
    void Init() override { trace.push_back("Plain.Init"); }
    void InitSecondPass() override { trace.push_back("Plain.Second"); }
};
// Overrides Init alone, so it leaves no entry in the trace for the second pass.
class Multi : public MultiInstanceModule<Multi> {
public:
    std::string label;
    void Init() override { trace.push_back(label + ".Init"); }
};

}  // namespace RegistryTests

namespace {

using namespace RegistryTests;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry;
using Trace = std::vector<std::string>;

// The texts are written out here and not taken from the modules, so a change of wording makes the
// tests fail.
std::string NoInstance(const std::string& name) {
    return "No instances of " + name +
           " is registered! Make sure you have an instance registered on the ModuleRegistry.";
}
std::string Multiple(const std::string& name) {
    return "An instance of " + name +
           " was already registered! Make sure you have only one of it registered on the ModuleRegistry.";
}

class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    template <typename M>
    M& Label(M& module, const char* label) {
        module.label = label;
        return module;
    }
    // Declared before the registry, so it is constructed first and destroyed last.
    FrameworkTesting::Runtime rt;
    ModuleRegistry registry;
};

TEST_F(ModuleRegistryTest, TheClassLevelMessagesNameTheModuleType) {
    EXPECT_EQ(ModuleA::FormattedTypeName(), "ModuleA");
    EXPECT_EQ(ModuleA::NoInstanceExceptionMessage(), NoInstance("ModuleA"));
    EXPECT_EQ(ModuleA::MultipleInstanceExceptionMessage(), Multiple("ModuleA"));
    EXPECT_EQ(Multi::FormattedTypeName(), "Multi");
    EXPECT_EQ(ModuleRegistry::TypeName, "ModuleRegistry");
    EXPECT_EQ(ModuleRegistry::MenuName, "Quillfen/ModuleRegistry");
}

TEST_F(ModuleRegistryTest, AnEmptyListBringsNothingUp) {
    registry.Bootstrap();
    EXPECT_TRUE(trace.empty());
    try {
        // An empty bring-up registers nothing, so this look-up has to throw.
        ModuleA::Instance();
        ADD_FAILURE() << "no error";
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(), NoInstance("ModuleA"));
    }
}

TEST_F(ModuleRegistryTest, FirstPassInterleavesRegistrationAndInitThenTheSecondPassRuns) {
    ModuleA a;
    ModuleB b;
    ModuleC c;
    PlainModule plain;
    Multi m1, m2;
    m1.label = "M1";
    m2.label = "M2";
    Label(a, "A"), Label(b, "B"), Label(c, "C");
    // While B runs Init, A and B itself are registered and C is not.
    std::vector<bool> seenByB;
    b.onInit = [&] {
        seenByB.push_back(ModuleA::Instance() == &a);
        seenByB.push_back(ModuleB::Instance() == &b);
        EXPECT_THROW(ModuleC::Instance(), VessantCommonException);
    };
    // Two Multi entries share the list, which would be a duplicate error for a singleton type.
    registry.modules = {&a, &m1, &b, &plain, &m2, &c};
    registry.Bootstrap();
    // M1 and M2 have no entry for the second pass, and A.Second comes only after C.Init, so the
    // passes do not overlap.
    EXPECT_EQ(trace, (Trace{"A.Init", "M1.Init", "B.Init", "Plain.Init", "M2.Init", "C.Init", "A.Second",
                            "B.Second", "Plain.Second", "C.Second"}));
    EXPECT_EQ(seenByB, (std::vector<bool>{true, true}));
    EXPECT_EQ(ModuleC::Instance(), &c);
    EXPECT_EQ(ModuleC::Instance(), ModuleC::Instance());
}

TEST_F(ModuleRegistryTest, ReadingALaterModuleInInitFailsButWorksInTheSecondPass) {
    ModuleA a;
    ModuleB b;
    Label(a, "A"), Label(b, "B");
    a.onInit = [] { ModuleB::Instance(); };
    registry.modules = {&a, &b};
    try {
        registry.Bootstrap();
        ADD_FAILURE() << "no error";
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(), NoInstance("ModuleB"));
    }
    // The error from A's hook leaves Bootstrap at the first entry: B is not initialised, and A
    // gets no second pass.
    EXPECT_EQ(trace, (Trace{"A.Init"}));
}

TEST(ModuleRegistrySecondPass, MayReadAnyModule) {
    trace.clear();
    FrameworkTesting::Runtime rt;
    ModuleRegistry registry;
    ModuleA a;
    ModuleB b;
    a.label = "A", b.label = "B";
    ModuleB* seen = nullptr;
    // A stands before B, so the same look-up in A's Init would throw; by the second pass B is
    // registered.
    a.onSecondPass = [&] { seen = ModuleB::Instance(); };
    registry.modules = {&a, &b};
    registry.Bootstrap();
    EXPECT_EQ(seen, &b);
}

struct StopCase {
    const char* name;
    std::function<void(std::vector<Module*>&)> spoil;  // changes entry 3 of five
    std::string message;
};

class ModuleRegistryStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ModuleRegistryStopTest, TheFirstPassStopsAtTheFaultyEntryAndTheSecondPassDoesNotRun) {
    // There is no fixture here to do this, and entries left by earlier tests would spoil the
    // comparison below.
    trace.clear();
    FrameworkTesting::Runtime rt;
    ModuleA a;
    ModuleB b;
    ModuleC c;
    ModuleD d;
    ModuleE e;
    a.label = "A", b.label = "B", c.label = "C", d.label = "D", e.label = "E";
    ModuleRegistry registry;
    registry.modules = {&a, &b, &c, &d, &e};
    // Applied once the list is complete: index 3 loses ModuleD, and ModuleE stays behind the fault
    // to show whether the pass went on.
    GetParam().spoil(registry.modules);
    try {
        registry.Bootstrap();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        // Both cases share this check, so the error is caught as std::exception and told apart by
        // its message alone.
        EXPECT_EQ(error.what(), GetParam().message);
    }
    // In the duplicate case there is one B.Init, from index 1: the second ModuleB is refused
    // before its Init runs.
    EXPECT_EQ(trace, (Trace{"A.Init", "B.Init", "C.Init"}));
    // Modules ahead of the fault stay registered; nothing is rolled back.
    EXPECT_EQ(ModuleC::Instance(), &c);
    EXPECT_THROW(ModuleE::Instance(), VessantCommonException);
}

// A global because the capture-free lambda below stores its address, and the object must still
// exist when the test runs. It keeps the label "?", which would show in the trace if its Init ran.
ModuleB secondB;

INSTANTIATE_TEST_SUITE_P(Faults, ModuleRegistryStopTest,
                         ::testing::Values(
                             // The same type at positions 1 and 3.
                             StopCase{"DuplicateType", [](auto& modules) { modules[3] = &secondB; },
                                      Multiple("ModuleB")},
                             StopCase{"EmptyEntry", [](auto& modules) { modules[3] = nullptr; },
                                      "Object reference not set to an instance of an object."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleRegistryTest, ADestroyedRegistrationCountsAsAbsent) {
    {
        ModuleA first;
        // Called on the module itself: registering does not need a registry.
        first.Bootstrap();
        EXPECT_EQ(ModuleA::Instance(), &first);
    }
    EXPECT_THROW(ModuleA::Instance(), VessantCommonException);
    ModuleA second;
    // No duplicate error here, so the end of the first module really freed the place for its type.
    second.Bootstrap();
    EXPECT_EQ(ModuleA::Instance(), &second);
}

TEST_F(ModuleRegistryTest, GetModulesReturnsTheFirstEntryOfTheTypeOrASubclass) {
    ModuleA a;
    ModuleB b1, b2;
    ModuleBChild child;
    registry.modules = {&a, nullptr, &b1, &b2};
    // The look-up passes over the null entry, although Bootstrap would stop there, and of b1 and
    // b2 the earlier one wins.
    EXPECT_EQ(registry.GetModules<ModuleB>(), &b1);
    EXPECT_EQ(registry.GetModules<ModuleA>(), &a);
    EXPECT_EQ(registry.GetModules<ModuleC>(), nullptr);
    EXPECT_EQ(registry.GetModules<Module>(), &a);
    registry.modules = {&a, &child, &b1};
    // The child stands first and is a ModuleB too, so it is chosen over the exact type behind it:
    // position decides.
    EXPECT_EQ(registry.GetModules<ModuleB>(), &child);
    EXPECT_EQ(registry.GetModules<ModuleBChild>(), &child);
    // Nothing here registers anything.
    EXPECT_THROW(ModuleB::Instance(), VessantCommonException);
}

}  // namespace
